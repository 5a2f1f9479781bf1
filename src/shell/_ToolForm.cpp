/*
 * Ties a dock window to the main window through two values fixed at construction: section_ keys
 * its stored layout, and slot_ selects its View action. Creation needs Main to be set already,
 * while the resize, end-dock and close handlers do nothing with a null Main beyond keeping sizes.
 */
#include "shell/_ToolForm.h"

#include "platform/Fonts.h"
#include "platform/LogView.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <QAction>
#include <QVBoxLayout>

#include <iterator>

TToolForm::TToolForm(const QString &caption, int tag, const QString &hint, std::string section,
                     int slot)
    : section_(std::move(section)), slot_(slot)
{
    setWindowTitle(caption);
    // Reads the member, since the parameter was moved from in the initializer list.
    setObjectName(QString::fromStdString(section_));
    Tag = tag;
    Hint = hint;
}

LogView *TToolForm::AddLogPane(const QString &objectName)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *pane = new LogView(this);
    pane->setObjectName(objectName);
    pane->setContextMenuPolicy(Qt::NoContextMenu);
    pane->setFont(CourierFont(13));
    layout->addWidget(pane);
    return pane;
}

QAction *TToolForm::ViewItem() const
{
    static constexpr QAction *TMain::*Items[] = {
        nullptr,
        &TMain::Hierarchy1,         // 1 class hierarchy
        &TMain::ClassbyPackages1,   // 2 class by package
        &TMain::SystemPackages1,    // 3 system packages
        &TMain::OutputLog1,         // 4 output
        &TMain::GameLog1,           // 5 game log
        &TMain::SearchResults1,     // 6 find results
        &TMain::ErrorsandWarnings1, // 7 errors and warnings
        &TMain::ClassInspector1,    // 8 class inspector
    };
    // Slots 1 to 8 pass; 0, negatives and 9 upward yield null, so callers must check the result.
    if (!Main || slot_ <= 0 || slot_ >= int(std::size(Items)))
        return nullptr;
    return Main->*Items[slot_];
}

void TToolForm::Create()
{
    // The call is virtual, so a derived window's extended creation runs under the same guard.
    guarded([this] { FormCreate(); });
}

void TToolForm::FormCreate()
{
    Main->LoadDockFormLayout(section_, slot_, this, ViewItem());
}

void TToolForm::FormResize()
{
    KeepFloatingSizes();
    // During start-up only the save is skipped; the floating sizes are still kept.
    if (Main && !Main->Starting)
        Main->SaveDockFormLayout(section_, this);
}

void TToolForm::FormEndDock()
{
    if (saveOnEndDock_ && Main)
        Main->SaveDockFormLayout(section_, this);
}

void TToolForm::FormClose()
{
    if (QAction *a = ViewItem())
        a->setChecked(false);
}
