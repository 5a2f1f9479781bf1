#pragma once
// A single-line edit for a file name with a browse button whose dialog starts in InitialDir.
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

class TFileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget *parent = nullptr);

    QString text() const { return edit_->text(); }
    void setText(const QString &t) { edit_->setText(t); }
    QString InitialDir;
    QLineEdit *lineEdit() const { return edit_; }

private:
    void browse();
    QLineEdit *edit_;
    QToolButton *button_;
};
