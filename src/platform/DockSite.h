#pragma once
#include <QPoint>
#include <QString>
#include <QTabWidget>

#include <functional>

class TDockForm;
class TImageList;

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
