#pragma once
// A single-line edit with a browse button ("...") beside it; what the button opens is the
// subclass's business.
#include <QLineEdit>
#include <QString>
#include <QToolButton>
#include <QWidget>

class TBrowseEdit : public QWidget {
    Q_OBJECT
public:
    explicit TBrowseEdit(QWidget *parent = nullptr);

    QString text() const { return edit_->text(); }
    void setText(const QString &t) { edit_->setText(t); }
    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *button() const { return button_; }

protected:
    virtual void browse() = 0; // the button was pressed

private:
    QLineEdit *edit_;
    QToolButton *button_;
};
