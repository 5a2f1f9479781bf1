#pragma once
// A dockable tool window of the docking frame.
//
// A floating window carries a caption strip of its own: the native title bar does not tell the
// program that the user is dragging the window, so the strip is what starts a drag that can end
// on a dock site. A docked window is dragged out by its tab.
#include "platform/DockSite.h"
#include "platform/DragPanel.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class TCaptionStrip;

// The frame rectangle of a top-level window brought within reach. A frame no larger than the
// available area of a screen whose title bar lies on that screen (enough of it to grab) comes
// back unchanged; any other is shrunk to that area and moved, as little as it takes, wholly onto
// the screen it is on (the nearest one when it is on none, say after a monitor was removed).
QRect ReachableFrame(const QRect &frame);
// What the frame adds to a top-level window's size. A window not shown yet has no frame: it is
// given one as large as another window's, or room for a title bar and borders while the window
// manager has framed none yet.
QSize FrameMargins(const QWidget *window);

// A tool window that can float (a top-level tool window) or sit as a tab in a dock site.
class TDockForm : public QWidget {
    Q_OBJECT
public:
    explicit TDockForm(QWidget *parent = nullptr);
    ~TDockForm() override;

    int Tag = 0;
    QString Hint;
    // The four dock sizes; zero or less counts as unset.
    int UndockWidth = 0;
    int UndockHeight = 0;
    int LRDockWidth = 0;
    int TBDockHeight = 0;

    // The sizes as read back for saving, with the fall-backs: undock width to the width, undock
    // height to the height, left-right width to the undock width, top-bottom height to the
    // undock height.
    // While floating, the window's size becomes the size it takes when docked into an empty
    // site or floated again.
    void KeepFloatingSizes();
    int undockWidthOrFallback() const;
    int undockHeightOrFallback() const;
    int lrDockWidthOrFallback() const;
    int tbDockHeightOrFallback() const;

    // The site hosting the window, nullptr when it floats (or sits in a plain panel).
    TDockSite *HostDockSite() const { return host_; }
    // The plain panel the window sits in when docked into a panel rather than a site (the
    // floating browser docked at a side), nullptr otherwise.
    TDragPanel *HostPanel() const { return hostPanel_; }
    bool Floating() const { return !host_ && !hostPanel_; }

    // Bounds as the layout store sees them: frame position and size while floating; while
    // docked, the position inside the site and the size of the tab page.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    // A floating window restored from stored bounds is moved and shrunk into reach.
    void KeepReachable();
    // The position the layout store gave the window when it was created (-1: none). A window
    // that has never been on screen has no place of its own yet, so it saves this one back
    // instead of wherever the toolkit parked it.
    int StoredLeft = -1;
    int StoredTop = -1;
    int LeftToSave() const { return wasShown_ ? Left() : StoredLeft; }
    int TopToSave() const { return wasShown_ ? Top() : StoredTop; }

    // Docks by program into site (the site's drop handling runs as for a drag). False when the
    // site refused.
    bool ManualDock(TDockSite *site);
    // Docks by program into a plain panel (the floating browser into a side panel).
    bool ManualDockPanel(TDragPanel *panel);
    // Floats the window into the screen rectangle r; false when the site refused the undock.
    // A hidden window stays hidden.
    bool ManualFloat(const QRect &r);

    // Shows the window: as a floating window, or as the current tab of its site.
    void ShowForm();
    void HideForm();
    bool FormVisible() const;
    bool IsActiveForm() const;

    // Moves a floating window that lies wholly off every screen onto the nearest one, keeping
    // its size (a layout saved on a larger desktop). Also done whenever the window is shown.
    void EnsureOnScreen();

    // The family's handlers; windows override to add what is theirs.
    virtual void FormResize() {}
    virtual void FormEndDock() {}
    virtual void FormClose() {}

    // Called by the frame after any change of host (program or user).
    std::function<void()> onHostChanged;

    // The strip the user drags a floating window by (shown while floating or in a panel).
    QWidget *CaptionStrip() const;
    static int captionStripHeight();
    // The window that floating tool windows belong to (they stay in front of it and go with
    // it when it is minimized); none when not set.
    static QPointer<QWidget> FloatingOwner;

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TDockSite;
    friend class TDockManager;
    friend class TDragPanel;
    void becomeFloating(const QRect &r, bool show);
    bool leaveHost();
    // Leaves the present host and joins another through join, keeping whether it is shown; a
    // floating window first keeps its size for when it floats again.
    bool joinHost(const std::function<void()> &join);
    void updateStrip();
    QPointer<TDockSite> host_;
    QPointer<TDragPanel> hostPanel_;
    bool inFrameChange_ = false;
    bool visibleInSite_ = false;
    bool wasShown_ = false;
    TCaptionStrip *strip_ = nullptr;
};
