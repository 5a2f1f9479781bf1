#include "shell/_ToolForm.h"

#include "platform/Fonts.h"
#include "platform/LogView.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <QAction>
#include <QVBoxLayout>

TToolForm::TToolForm(const QString &caption, int tag, const QString &hint, std::string section,
                     int slot)
    : section_(std::move(section)), slot_(slot)
{
    setWindowTitle(caption);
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

void TToolForm::Create()
{
    guarded([this] { FormCreate(); });
}

void TToolForm::FormCreate()
{
    Main->LoadDockFormLayout(section_, slot_, this, ViewItem());
}

void TToolForm::FormResize()
{
    KeepFloatingSizes();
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
