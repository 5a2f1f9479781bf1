/*
 * Fills a tool window with two lists: the packages named in the game's ini file with their compile
 * dates, and the compiled packages found in the System folder, marked when they have a source
 * folder. LoadPackages drives the work in a fixed order, because the first list's rows come from
 * PackageList, which has to be read before them. FormCreate restores the column widths of both
 * lists from the settings, and resizing or docking writes them back.
 */
#include "classtree/_SystemPackages.h"

#include "classtree/EditPackages.h"
#include "compile/OutOfDate.h"
#include "platform/AnsiText.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/UserMessages.h"
#include "shell/Shell.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

TSystemPackages *SystemPackages = nullptr;

namespace {

// Only the first column is edited in place.
class FirstColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // A null editor makes the view refuse the edit. The row's editable flag covers both
        // columns, so column 1 has to be turned away here.
        if (index.column() != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

// Makes a two-column list that keeps its rows in the order they are added. setItemDelegate takes
// no ownership, so the delegate is made a child of the list and is deleted with it.
QTreeWidget *makeList(QWidget *parent, const char *name, const QString &col1)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(2);
    list->setHeaderLabels({"Package", col1});
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list->setItemDelegate(new FirstColumnDelegate(list));
    // If the last column stretched, its width would follow the window, and the saved value would
    // not be the one the user chose.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 280);
    list->setColumnWidth(1, 50);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    list->setPalette(pal);
    return list;
}

// Hands the new list back through the reference parameter, which is how the constructor's
// EditPacks and AvailablePackages get set before it uses them.
QWidget *makePanel(QWidget *parent, const QString &heading, QTreeWidget *&list, const char *name,
                   const QString &col1)
{
    auto *panel = new QWidget(parent);
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *label = new QLabel(heading, panel);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet("QLabel { color: yellow; background-color: navy; }");
    l->addWidget(label);
    list = makeList(panel, name, col1);
    l->addWidget(list, 1);
    return panel;
}

QTreeWidgetItem *addRow(QTreeWidget *list, const QString &a, const QString &b)
{
    auto *item = new QTreeWidgetItem(list, QStringList{a, b});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace

TSystemPackages::TSystemPackages() : TToolForm("System Packages...", 28, "System", "SystemPackages", 3)
{
    SystemPackages = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(makePanel(Splitter1, "Edit Packages", EditPacks, "EditPacks", "Compiled"));
    Splitter1->addWidget(makePanel(Splitter1, "Available Packages", AvailablePackages,
                                   "AvailablePackages", "Exported"));
    EditPacks->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The lower panel keeps its height; the upper one takes the rest.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    layout->addWidget(Splitter1);
    EditPacks->installEventFilter(this);
    AvailablePackages->installEventFilter(this);
}

void TSystemPackages::FormCreate()
{
    TToolForm::FormCreate();
    EditPacks->setColumnWidth(0, Shell::ReadIniInt("SystemPackages", "EditPackCol0Width", 100));
    EditPacks->setColumnWidth(1, Shell::ReadIniInt("SystemPackages", "EditPackCol1Width", 100));
    AvailablePackages->setColumnWidth(0, Shell::ReadIniInt("SystemPackages", "AvailPackCol0Width", 100));
    AvailablePackages->setColumnWidth(1, Shell::ReadIniInt("SystemPackages", "AvailPackCol1Width", 100));
    // Set last: until then EditPacksResize saves nothing, so a resize event cannot make it store
    // the constructor's widths (280 and 50) over the saved ones.
    widthsApplied_ = true;
}

void TSystemPackages::FormResize()
{
    TToolForm::FormResize();
    if (Shell::Window() && !Shell::Starting())
        SaveColumnWidths();
}

void TSystemPackages::FormEndDock()
{
    TToolForm::FormEndDock();
    SaveColumnWidths();
}

bool TSystemPackages::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == EditPacks || watched == AvailablePackages) && event->type() == QEvent::Resize)
        EditPacksResize();
    return TToolForm::eventFilter(watched, event);
}

void TSystemPackages::EditPacksResize()
{
    if (widthsApplied_)
        SaveColumnWidths();
}

void TSystemPackages::SaveColumnWidths()
{
    if (!Shell::Window())
        return;
    Shell::WriteIniInt("SystemPackages", "EditPackCol0Width", EditPacks->columnWidth(0));
    Shell::WriteIniInt("SystemPackages", "EditPackCol1Width", EditPacks->columnWidth(1));
    Shell::WriteIniInt("SystemPackages", "AvailPackCol0Width", AvailablePackages->columnWidth(0));
    Shell::WriteIniInt("SystemPackages", "AvailPackCol1Width", AvailablePackages->columnWidth(1));
}

// An empty GameINI setting selects the built-in file name; either way the name is resolved against
// the game's System folder.
QString TSystemPackages::GameIniPath()
{
    const QString sys = FileSystem::resolve(Shell::GamePath(), "System");
    return FileSystem::resolve(sys, Shell::GameINI().isEmpty() ? QString("Brakmoor.ini") : Shell::GameINI());
}

QString TSystemPackages::CompiledPackagePath(const std::string &name)
{
    return OutOfDate::compiledPackagePath(Shell::GamePath(), name);
}

// A time of exactly midnight gives the date alone; 14:05:09 gives the date, a space and the time
// in the system's format.
QString TSystemPackages::CompileDateText(const QDateTime &t)
{
    const QLocale loc = QLocale::system();
    QString text = loc.toString(t.date(), QLocale::ShortFormat);
    if (t.time() != QTime(0, 0)) {
        // The long time format without the time zone.
        QString fmt = loc.timeFormat(QLocale::LongFormat);
        // Trimming follows the removal because the zone letter leaves a blank behind: "HH:mm:ss t"
        // becomes "HH:mm:ss " and then "HH:mm:ss".
        fmt.remove(QLatin1Char('t'));
        text += " " + loc.toString(t.time(), fmt.trimmed());
    }
    return text;
}

void TSystemPackages::ReadEditPackages()
{
    Shell::LogStatus("Loading EditPackage List...");
    EditPacks->clear();
    const std::vector<std::string> names = EditPackages::ReadIniFile(GameIniPath());
    PackageList.insert(PackageList.end(), names.begin(), names.end());
}

// Adds rows without clearing, so it relies on ReadEditPackages having emptied the list and filled
// PackageList. A package without a compiled file still gets a row.
void TSystemPackages::FillEditPacks()
{
    for (const std::string &name : PackageList) {
        const QFileInfo vlp(CompiledPackagePath(name));
        addRow(EditPacks, AnsiText::fromBytes(name),
               vlp.exists() ? CompileDateText(vlp.lastModified()) : QString("[ Not Compiled ]"));
    }
}

void TSystemPackages::FillAvailablePackages()
{
    AvailablePackages->clear();
    // On the names' bytes, so a name that is not valid UTF-8 is listed (as Windows-1252) and its
    // sources are found.
    const std::string gamePath = AnsiText::pathToBytes(Shell::GamePath());
    const std::string sys = FileSystem::resolveName(gamePath, "System");
    for (const std::string &entry : FileSystem::listNames(sys, FileSystem::ListKind::All)) {
        // The last dot splits the name, so "My.Pack.VLP" gives "My.Pack"; the extension matches in
        // upper or lower case. An entry without a dot is skipped.
        const size_t dot = entry.rfind('.');
        if (dot == std::string::npos || !sameTextAscii(entry.substr(dot + 1), "vlp"))
            continue;
        const std::string name = entry.substr(0, dot);
        // A package counts as exported when its own folder under the game path has a Classes
        // folder; the files inside are not looked at.
        const std::string src = FileSystem::resolveName(FileSystem::resolveName(gamePath, name), "Classes");
        addRow(AvailablePackages, AnsiText::pathFromBytes(name),
               FileSystem::isDirAt(src) ? QString("Yes") : QString("   "));
    }
}

// The saved list is updated last, once PackageList has been read. The result is the one
// UpdateSavedList returns; a failed write comes back separately, as text in unsaved.
bool TSystemPackages::LoadPackages()
{
    ReadEditPackages();
    FillEditPacks();
    FillAvailablePackages();
    std::string unsaved;
    const bool changed =
        EditPackages::UpdateSavedList(Shell::TolmDir() + "/EditPackages.tolm",
                                      Shell::TolmDir() + "/ClassHierarchy.tolm", PackageList,
                                      &unsaved);
    // A settings folder that cannot be written is said once; start-up goes on in memory.
    if (!unsaved.empty())
        showDefaultError(EFileError(unsaved));
    return changed;
}

// Reads the rows instead of PackageList, so a name the user has edited in place is returned as it
// now stands. The order is that of the list; TNewClsDlg::Setup sorts its own copy.
std::vector<std::string> TSystemPackages::EditPackNames() const
{
    std::vector<std::string> out;
    for (int i = 0; i < EditPacks->topLevelItemCount(); ++i)
        out.push_back(AnsiText::toBytes(EditPacks->topLevelItem(i)->text(0)));
    return out;
}
