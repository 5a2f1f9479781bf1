// The main window's commands routed to the active editor's text component.
#include "compile/_Errors.h"
#include "editor/_Editor.h"
#include "editor/_FindDialogs.h"
#include "platform/LogView.h"
#include "platform/TextComponent.h"
#include "platform/UserMessages.h"
#include "shell/_Main.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>

namespace {

// The search commands need an editor; without one they say so.
TEditor *searchTarget(TMain *m)
{
    TEditor *e = m->ActiveEditor();
    // The message is shown here, so callers test the returned pointer and simply do nothing on
    // null.
    if (!e)
        UserMessages::instance().showMessage("Nowhere to search");
    return e;
}

} // namespace

// Without an active editor the editing commands end silently, unlike the search commands. Those
// that change the text refresh the inspector afterwards, so that it follows the edit; copying and
// selecting do not.
void TMain::UnDo1Click()
{
    if (TEditor *e = ActiveEditor()) {
        e->Source->undo();
        e->RefreshInspector();
    }
}

void TMain::ReDo1Click()
{
    if (TEditor *e = ActiveEditor()) {
        e->Source->redo();
        e->RefreshInspector();
    }
}

void TMain::EditCut1Execute()
{
    if (TEditor *e = ActiveEditor()) {
        e->Source->cut();
        e->RefreshInspector();
    }
}

void TMain::EditCopy1Execute()
{
    // Copy (its keys and its menu) copies the selected line of Errors & Warnings while that
    // view has the focus.
    if (Errors && Errors->ErrorLog && QApplication::focusWidget() == Errors->ErrorLog) {
        Errors->ErrorLog->copy();
        // Going on to the editor would replace the line just put on the clipboard with the
        // editor's own selection.
        return;
    }
    if (TEditor *e = ActiveEditor())
        e->Source->copy();
}

void TMain::EditPaste1Execute()
{
    if (TEditor *e = ActiveEditor()) {
        e->Source->paste();
        e->RefreshInspector();
    }
}

void TMain::SelectAll1Click()
{
    if (TEditor *e = ActiveEditor())
        e->Source->selectAll(true);
}

void TMain::Find1Click()
{
    if (TEditor *e = searchTarget(this)) {
        TFindDialog dlg(e->Source, false, this);
        dlg.exec();
        // exec() blocks until the dialog is closed; only then can the keyboard focus go back to
        // the text.
        e->Source->setFocus();
    }
}

void TMain::FindandReplace1Click()
{
    if (TEditor *e = searchTarget(this)) {
        TFindDialog dlg(e->Source, true, this);
        dlg.exec();
        e->Source->setFocus();
    }
}

void TMain::FindAgain1Click()
{
    if (TEditor *e = searchTarget(this))
        FindNextIn(e->Source, SearchSettings::shared());
}

void TMain::ComboBox1Enter()
{
    if (TEditor *e = searchTarget(this)) {
        SearchSettings &s = SearchSettings::shared();
        // The settings object is shared, so a later FindAgain1Click repeats this text. A missing
        // box counts as an empty search text.
        s.text = ComboBox1 ? ComboBox1->currentText() : QString();
        s.fromCursor = true;
        FindNextIn(e->Source, s);
    }
}
