#pragma once
// A tree row that keeps its one column's text itself. A class view holds a row per class, made
// again at every rebuild; item data (a list of variants per row) costs more than the text.
#include <QTreeWidgetItem>

class TextItem : public QTreeWidgetItem {
public:
    explicit TextItem(QString text, int type = Type) : QTreeWidgetItem(type), text_(std::move(text))
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return text_;
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            text_ = value.toString();
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString text_;
};
