#pragma once
// The floating browser: a tool window whose content is one dock site (BrowserTabs) above a
// status bar. It keeps its own layout in section "Browser" and can itself sit in a side panel of
// the main window.
#include "platform/Docking.h"
#include "platform/StatusPanel.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

class TBrowser : public TDockForm {
    Q_OBJECT
public:
    TBrowser();

    TDockSite *BrowserTabs = nullptr;
    QStatusBar *BrowserStatus = nullptr;
    TStatusPanel *BrowserStatusPanel0 = nullptr;
    TStatusPanel *BrowserStatusPanel1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *TabsonTop1 = nullptr, *TabsonBottom1 = nullptr, *TabsonLeft1 = nullptr,
            *TabsonRight1 = nullptr;

    void Create();
    void FormCreate();
    void LoadLayout();
    void SaveLayout();
    void BrowserStatusResize();
    void FormResize() override;
    void FormEndDock() override;
    void FormClose() override;
    void BrowserTabsDockDrop(TDockSite *site, TDockForm *form);
    int BrowserTabsGetImageIndex(TDockSite *site, int tabIndex);
    void TabsonTop1Click();
    void TabsonBottom1Click();
    void TabsonLeft1Click();
    void TabsonRight1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void hostChanged();
    QPointer<TDragPanel> panel_;   // the side panel the browser sits in, if any
};

extern TBrowser *Browser;
