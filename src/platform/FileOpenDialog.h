#pragma once
// The Open dialog for an existing file. It lists a folder from the names the file system stores
// (FileSystem::list), so a Windows-1252 name copied from the game's home system is listed and
// opened like any other: Qt's own file dialog leaves out every name that is not UTF-8.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class TFileOpenDialog : public QDialog {
    Q_OBJECT
public:
    // filter: "Name (*.a *.b);;Other (*.*)", the first one chosen.
    TFileOpenDialog(QWidget *parent, const QString &caption, const QString &dir,
                    const QString &filter);

    QString folder() const { return folder_; }
    void setFolder(const QString &folder);
    // The names listed now: folders first, then the files the chosen filter passes.
    QStringList listedNames() const;
    QLineEdit *nameBox() const { return name_; }
    QComboBox *typeBox() const { return types_; }
    // The chosen file's path (as FileSystem takes it) after the dialog was accepted.
    QString selectedFile() const { return selected_; }

public slots:
    // Open: a folder typed or chosen is entered, an existing file ends the dialog.
    void tryOpen();

private:
    void refill();
    void itemActivated(QListWidgetItem *item);

    QString folder_;
    QString selected_;
    QLineEdit *lookIn_ = nullptr;
    QListWidget *list_ = nullptr;
    QLineEdit *name_ = nullptr;
    QComboBox *types_ = nullptr;
};
