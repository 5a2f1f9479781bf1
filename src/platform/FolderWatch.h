#pragma once
// A watch on one folder (not its sub-folders): changes of names, attributes, size and last-write
// time of any file in it. All watches share one inotify descriptor and one reader thread for
// the process; a change is handed to the user-interface thread, which reports it 10 ms later,
// once for all the changes that arrive in between. A folder deleted or moved away and created
// again is watched again, and the change reported.
#include <QObject>
#include <QString>
#include <QTimer>

class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // The folder to watch; takes effect at the next start.
    void setFolder(const QString &folder);
    const QString &folder() const { return folder_; }

    // False when the folder cannot be watched (it does not exist, or no watch is left).
    bool start();
    // After stop() no report of a change from before reaches directoryChanged.
    void stop();
    bool isRunning() const { return running_; }

signals:
    void directoryChanged();

private:
    friend class FolderWatchHub;
    void reported(quint64 generation); // on the user-interface thread

    QString folder_;
    bool running_ = false;
    quint64 generation_ = 0;
    QTimer timer_;
};
