#pragma once
// The docking frame: dockable tool windows, dock sites (tab controls that host docked windows as
// tabs), drag panels (edge panels the user resizes) and the manager that docks by program and by
// the user's drag.
//
// A floating window carries a caption strip of its own: the native title bar does not tell the
// program that the user is dragging the window, so the strip is what starts a drag that can end
// on a dock site. A docked window is dragged out by its tab.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <vector>

class QBoxLayout;
class QRubberBand;
class TDockSite;
class TDragPanel;
class TImageList;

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
    // The position the layout store gave the window when it was created (-1: none). A window
    // that has never been on screen has no place of its own yet, so it saves this one back
    // instead of wherever the toolkit parked it.
    int StoredLeft = -1;
    int StoredTop = -1;
    bool WasShown() const { return wasShown_; }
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
    void moveEvent(QMoveEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TDockSite;
    friend class TDockManager;
    friend class TDragPanel;
    void becomeFloating(const QRect &r, bool show);
    bool leaveHost();
    void updateStrip();
    QPointer<TDockSite> host_;
    QPointer<TDragPanel> hostPanel_;
    bool inFrameChange_ = false;
    bool visibleInSite_ = false;
    bool wasShown_ = false;
    class TCaptionStrip *strip_ = nullptr;
};

// A tab control that hosts docked windows as tabs.
class TDockSite : public QTabWidget {
    Q_OBJECT
public:
    explicit TDockSite(int tag, QWidget *parent = nullptr);
    ~TDockSite() override;

    int Tag;
    int DockClientCount() const;
    TDockForm *DockClient(int i) const;
    // Tab images: shown when ShowImages is on and Images is set, chosen by onGetImageIndex.
    bool ShowImages = true;
    TImageList *Images = nullptr;

    // The site's rules, set by the owner of the site.
    std::function<bool(TDockSite *, TDockForm *)> onDockOver;   // accept? (default: true)
    std::function<void(TDockSite *, TDockForm *)> onDockDrop;   // after the tab is added
    std::function<bool(TDockSite *, TDockForm *)> onUnDock;     // allow? (default: true)
    std::function<int(TDockSite *, int)> onGetImageIndex;       // image of tab i (-1 none)
    // Tab captions are the window's caption when added; the drop handler may change them.
    void setTabCaption(int i, const QString &caption);
    QString tabCaption(int i) const;
    void refreshImages();

    bool accepts(TDockForm *f);        // runs onDockOver only
    bool insertClient(TDockForm *f);   // runs onDockOver/onDockDrop; false when refused
    bool removeClient(TDockForm *f);   // runs onUnDock; false when refused

    // Drop-target highlight while a drag hovers over the site.
    void setDropHighlight(bool on);

signals:
    void clientsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TDockForm;
    void addClientTab(TDockForm *f);
    int pressIndex_ = -1;
    QPoint pressPos_;
    bool tabDragging_ = false;
};

// An edge panel the user resizes by dragging its inner edge; 1 pixel when collapsed.
class TDragPanel : public QWidget {
    Q_OBJECT
public:
    enum Edge { SizeRight, SizeLeft, SizeTop };
    TDragPanel(Edge edge, QWidget *parent = nullptr);

    Edge edge() const { return edge_; }
    int MinSize = 2;
    // Width for side panels, height for the bottom panel.
    int PanelSize() const;
    void SetPanelSize(int v);
    // The contents: the site and, for the bottom panel, what sits below it.
    QWidget *content() const { return content_; }
    void setContent(QWidget *w);
    // The dock site inside the contents (nullptr when there is none).
    TDockSite *Site() const { return site_; }
    // A window docked directly into the panel (the floating browser).
    void addPanelClient(TDockForm *f);
    void removePanelClient(TDockForm *f);
    TDockForm *panelClient() const { return panelClient_; }
    // Whether anything is docked in the panel: a window in its site or a panel client.
    bool HasDockedContent() const;

    // The grip on the inner edge that the user drags to resize the panel.
    QWidget *Grip() const;

    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TPanelGrip;
    void placeGrip();
    void updateContentVisibility();
    Edge edge_;
    int size_ = 1;
    int requestedSize_ = 1;
    bool settingSize_ = false;
    QWidget *content_ = nullptr;
    QPointer<TDockSite> site_;
    QPointer<TDockForm> panelClient_;
    QBoxLayout *layout_ = nullptr;
    class TPanelGrip *grip_ = nullptr;
};

// Knows every dock site and runs the user's drags: finds the site under the cursor, asks it,
// highlights it, and docks, floats or moves the window when the drag ends. The end of a drag
// that docks, undocks or moves a window calls the window's end-dock handler.
class TDockManager {
public:
    static TDockManager &instance();

    const std::vector<QPointer<TDockSite>> &sites() const { return sites_; }
    // The area in which a drop reaches the site: its holding panel, widened to a reachable
    // strip when collapsed, or the site itself.
    QRect dropZone(TDockSite *site) const;
    // The site whose drop zone holds the global point, sites inside the dragged window
    // excluded; sites in floating windows come first, then the smallest zone.
    TDockSite *siteAt(const QPoint &global, TDockForm *dragged) const;

    // A user's drag. `live` moves the floating window itself with the cursor; otherwise (a tab
    // or a panel client dragged out) an outline shows where the window will float.
    void beginDrag(TDockForm *f, const QPoint &global, bool live);
    void moveDrag(const QPoint &global);
    void endDrag(const QPoint &global);
    void cancelDrag();
    // Escape during a drag: a floating window goes back where it was and nothing docks.
    void escapeDrag();
    bool dragging() const { return drag_.form != nullptr; }

private:
    friend class TDockSite;
    friend class TDockForm;
    TDockManager() = default;
    void registerSite(TDockSite *s);
    void unregisterSite(TDockSite *s);
    TDockSite *acceptingTarget(const QPoint &global) const;
    QRect floatRect(const QPoint &global) const;
    void showOutline(const QRect &r);
    void clearHighlight();

    std::vector<QPointer<TDockSite>> sites_;
    struct Drag {
        QPointer<TDockForm> form;
        QPointer<TDockSite> origin;
        QPoint offset;     // cursor position inside the window's frame
        QPoint startPos;   // the floating window's position when the drag began
        bool live = false;
        bool moved = false;
    } drag_;
    QPointer<TDockSite> highlighted_;
    QPointer<QRubberBand> outline_;
    QObject *escapeWatch_ = nullptr;
};
