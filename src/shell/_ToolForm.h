#pragma once
// The dockable tool windows' common handlers: creation restores the layout from the window's
// section, resize keeps the floating sizes and saves (outside start-up), the end of a user's
// dock drag saves, and closing unchecks the window's View item.
#include "platform/Docking.h"

#include <string>

class LogView;
class QAction;

class TToolForm : public TDockForm {
    Q_OBJECT
public:
    TToolForm(const QString &caption, int tag, const QString &hint, std::string section, int slot);

    const std::string &Section() const { return section_; }
    int Slot() const { return slot_; }
    // The window's View menu item, by the window's slot.
    QAction *ViewItem() const;

    // Runs the creation handler under the creation-error rule: an error ends the handler and is
    // shown in the default error box; the window exists nevertheless.
    void Create();
    // Creation: the layout store restores the window. Windows extend it.
    virtual void FormCreate();
    void FormResize() override;
    void FormEndDock() override;
    void FormClose() override;

protected:
    // The log pane every log window fills itself with: edge to edge, Courier, no context menu.
    LogView *AddLogPane(const QString &objectName);

    // Whether the end-dock handler saves (the class inspector has none).
    bool saveOnEndDock_ = true;

private:
    std::string section_;
    int slot_;
};
