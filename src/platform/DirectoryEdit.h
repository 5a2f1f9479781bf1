#pragma once
// A single-line edit for a folder name with a browse button that opens a folder chooser,
// starting in the folder typed so far.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &t);
    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *button() const { return button_; }

    void browse();

private:
    QLineEdit *edit_;
    QToolButton *button_;
};
