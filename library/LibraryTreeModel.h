#pragma once
// The library tree's nodes: roots, category nodes, value nodes and folder nodes, each with a
// unique key. Nodes are kept in one array with a key index, so a reload of a large library
// adds its values without building a widget per node. Value nodes appended by a reload keep
// no key of their own: it is made from the category letter and the text when asked for, and
// they enter the key index only when a key is first looked up. Adding a key that exists raises the
// tree's duplicate error (35602), naming a parent that does not exist raises 35600; the
// loaders pass both over, so a reload into a filled tree adds only what is new.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include <memory>
#include <vector>

namespace sv {

class LibraryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kDuplicateKey = 35602;
    static constexpr int kNoSuchNode = 35600;

    explicit LibraryTreeModel(QObject* parent = nullptr);

    void clear();
    // Adds a child of the node parentKey (the top level for an empty parentKey). picture
    // counts from 1 in the picture list.
    void add(const QString& parentKey, const QString& key, const QString& text, int picture);
    // The same, answering false where add() would raise.
    bool tryAdd(const QString& parentKey, const QString& key, const QString& text, int picture);
    // The same under the node numbered parentId (see idOfKey), for loops that add many nodes
    // under one parent. Answers the new node's number, or -1 where add() would raise.
    int tryAddUnder(int parentId, const QString& key, const QString& text, int picture);
    // Appends a value node ("#" + letter + "#" + text) under the node numbered parentId without
    // the duplicate test: for a fill whose values are distinct and whose parent had no value
    // node before. Answers the new node's number.
    int appendValue(int parentId, QChar letter, const QString& text, int picture);
    int childCountOf(int id) const { return static_cast<int>(nodes_[static_cast<std::size_t>(id)].children.size()); }
    // The node's number (0 for the empty key, the invisible top), -1 when no node has that key.
    int idOfKey(const QString& key) const { return nodeOfKey(key); }
    void setBold(const QString& key, bool bold);

    // Between beginBulk() and endBulk() nodes are added without telling the views, which see
    // the whole tree once at the end.
    void beginBulk();
    void endBulk();

    bool contains(const QString& key) const { return nodeOfKey(key) >= 0; }
    int nodeCount() const { return static_cast<int>(nodes_.size()) - 1; }
    // The empty key names the invisible top of the tree.
    int childCount(const QString& key) const;
    QStringList childTexts(const QString& key) const;
    QModelIndex indexOfKey(const QString& key) const;
    QString keyOf(const QModelIndex& index) const;

    void setPictures(const QList<QIcon>& pictures) { pictures_ = pictures; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Node {
        QString key;   // null for a value node of a fill: see keyOfNode
        QChar letter;  // the category letter of such a node
        QString text;
        int parent = -1;
        int row = 0;
        int picture = 0;
        bool bold = false;
        std::vector<int> children;
    };
    int nodeOf(const QModelIndex& index) const;
    int nodeOfKey(const QString& key) const;  // -1 when no node has that key
    QString keyOfNode(int id) const;
    // The value nodes appended without key enter the key index when a key of their form (a
    // value key of a letter they have) is looked up or added.
    void indexAppended(const QString& key) const;
    void announce(int parent, int row);
    int addChecked(const QString& parentKey, const QString& key, const QString& text, int picture);
    int addUnder(int parent, const QString& key, const QString& text, int picture);

    // The nodes in blocks of a fixed size: an added node never moves the others, and a growing
    // tree touches only the memory its nodes take. (A doubling array copied itself into fresh
    // memory a dozen times on the first load of a large library, and every fresh page costs a
    // fault: the first load took three times what a reload into the kept room takes.) A block
    // is as large as a huge page of the processor and asks the system for one, so filling it
    // costs one fault instead of five hundred. A clear keeps the blocks for the reload that
    // follows.
    class Nodes {
    public:
        Nodes() = default;
        ~Nodes();
        Nodes(const Nodes&) = delete;
        Nodes& operator=(const Nodes&) = delete;
        Node& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
        const Node& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
        std::size_t size() const { return size_; }
        Node& emplace_back();
        void clear();

    private:
        static constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
        static constexpr std::size_t kBlock = kBlockBytes / sizeof(Node);
        std::vector<Node*> blocks_;
        std::size_t size_ = 0;
    };
    Nodes nodes_;  // nodes_[0] is the invisible root
    mutable QHash<QString, int> byKey_;
    mutable std::vector<int> appended_;  // value nodes not in byKey_ yet
    mutable QString appendedLetters_;    // their category letters
    QList<QIcon> pictures_;
    bool bulk_ = false;
};

}  // namespace sv
