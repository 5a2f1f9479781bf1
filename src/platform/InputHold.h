#pragma once
// Holds back user input (keys, shortcuts, mouse buttons, wheel, close requests) for as long as it
// lives and delivers it, in order and each event once, when it ends: input is deferred, never
// dropped. Keys go to the widget that has the focus when the hold ends. Holds nest: while one is
// active a further one holds nothing of its own, and the input waits for the outermost to end.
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
    static QObject *keyTarget(QObject *typedInto);
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held_;
    bool active_ = false; // false for a hold nested in another
};
