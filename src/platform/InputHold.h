#pragma once
// Holds back user input (keys, mouse buttons, wheel, close requests) for as long as it lives and
// delivers it, in order, when it ends: input is deferred, never dropped.
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;

class InputHold : public QObject {
    Q_OBJECT
public:
    InputHold();
    ~InputHold() override;

    size_t heldCount() const { return held_.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held_;
    bool releasing_ = false;
};
