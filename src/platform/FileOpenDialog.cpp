#include "platform/FileOpenDialog.h"

#include "platform/FileSystem.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int IsFolderRole = Qt::UserRole + 1;

// The patterns of one filter, "Name (*.a *.b)" giving "*.a" and "*.b".
QStringList patternsOf(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    return inner.split(' ', Qt::SkipEmptyParts);
}

// "*.*" and "*" pass every file, also one without a dot; letter case does not count.
bool passes(const QString &name, const QStringList &patterns)
{
    for (const QString &p : patterns) {
        if (p == "*.*" || p == "*")
            return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return patterns.isEmpty();
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith('/') ? folder + name : folder + "/" + name;
}

} // namespace

TFileOpenDialog::TFileOpenDialog(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter)
    : QDialog(parent)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Open") : caption);
    setSizeGripEnabled(true);
    resize(620, 420);
    auto *lay = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel("Look in:", this));
    lookIn_ = new QLineEdit(this);
    lookIn_->setObjectName("lookIn");
    top->addWidget(lookIn_, 1);
    auto *up = new QToolButton(this);
    up->setObjectName("up");
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip("Up One Level");
    top->addWidget(up);
    lay->addLayout(top);

    list_ = new QListWidget(this);
    list_->setObjectName("entries");
    lay->addWidget(list_, 1);

    auto *form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName("fileName");
    form->addRow("File name:", name_);
    types_ = new QComboBox(this);
    types_->setObjectName("fileTypes");
    types_->addItems(filter.split(";;", Qt::SkipEmptyParts));
    form->addRow("Files of type:", types_);
    lay->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    lay->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TFileOpenDialog::tryOpen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(up, &QToolButton::clicked, this, [this] {
        QDir d(folder_);
        if (d.cdUp())
            setFolder(d.path());
    });
    connect(lookIn_, &QLineEdit::returnPressed, this, [this] {
        if (FileSystem::isDir(lookIn_->text()))
            setFolder(lookIn_->text());
        else
            lookIn_->setText(folder_);
    });
    connect(types_, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    connect(list_, &QListWidget::itemActivated, this, &TFileOpenDialog::itemActivated);
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && !item->data(IsFolderRole).toBool())
            name_->setText(item->text());
    });

    setFolder(FileSystem::isDir(dir) ? dir : QDir::currentPath());
    name_->setFocus();
}

void TFileOpenDialog::setFolder(const QString &folder)
{
    folder_ = folder;
    lookIn_->setText(folder);
    refill();
}

void TFileOpenDialog::refill()
{
    list_->clear();
    const QStringList patterns = patternsOf(types_->currentText());
    const QIcon dirIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &name : FileSystem::list(folder_, FileSystem::ListKind::Dirs)) {
        auto *item = new QListWidgetItem(dirIcon, name, list_);
        item->setData(IsFolderRole, true);
    }
    for (const QString &name : FileSystem::list(folder_, FileSystem::ListKind::Files))
        if (passes(name, patterns))
            new QListWidgetItem(fileIcon, name, list_);
}

QStringList TFileOpenDialog::listedNames() const
{
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

void TFileOpenDialog::itemActivated(QListWidgetItem *item)
{
    if (!item)
        return;
    if (item->data(IsFolderRole).toBool()) {
        setFolder(joined(folder_, item->text()));
        name_->clear();
        return;
    }
    name_->setText(item->text());
    tryOpen();
}

void TFileOpenDialog::tryOpen()
{
    const QString typed = name_->text().trimmed();
    if (typed.isEmpty()) {
        if (QListWidgetItem *item = list_->currentItem(); item && item->data(IsFolderRole).toBool())
            itemActivated(item);
        return;
    }
    const QString path = QDir::isAbsolutePath(typed) ? typed : joined(folder_, typed);
    if (FileSystem::isDir(path)) {
        setFolder(QDir::cleanPath(path));
        name_->clear();
        return;
    }
    if (!FileSystem::isFile(path)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), path + "\nFile not found.",
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    selected_ = QDir::cleanPath(path);
    accept();
}
