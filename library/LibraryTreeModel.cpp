/*
 * Keeps the tree as one growing array in which a node's number is its position and also the
 * internal id of its QModelIndex, and answers Qt's model calls from that array. Keyed adds end in
 * addUnder, which tests and fills byKey_ at once; appendValue skips the test and parks the number
 * in appended_, from where indexAppended moves it to byKey_ when a key of its letter is asked for.
 * Code that looks a key up in byKey_ therefore calls indexAppended first. During a bulk fill the
 * Qt calls answer empty and no row signals go out; one reset then shows the result.
 */
#include "library/LibraryTreeModel.h"

#include "core/Error.h"
#include "library/LibraryKey.h"

#include <QBrush>
#include <QFont>

#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>


namespace sv {

LibraryTreeModel::Nodes::~Nodes() {
    for (Node* block : blocks_) {
        std::destroy_n(block, kBlock);
        std::free(block);
    }
}

LibraryTreeModel::Node& LibraryTreeModel::Nodes::emplace_back() {
    // Full only when size_ has used up the blocks held; after a clear size_ is 0 while the blocks
    // remain, so they are filled again before a new one is requested.
    if (size_ == blocks_.size() * kBlock) {
        void* room = std::aligned_alloc(kBlockBytes, kBlockBytes);
        if (!room) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(room, kBlockBytes, MADV_HUGEPAGE);  // only advice: without it, small pages
#endif
        // The construct call returns the end of the range, hence the subtraction. The whole block
        // is constructed now, so the destructor may destroy kBlock nodes whatever size_ is.
        blocks_.push_back(std::uninitialized_value_construct_n(static_cast<Node*>(room), kBlock) - kBlock);
    }
    return (*this)[size_++];
}

void LibraryTreeModel::Nodes::clear() {
    // emplace_back hands out a slot as it finds it, so used slots must go back to default values
    // here.
    for (std::size_t i = 0; i < size_; ++i) (*this)[i] = Node();
    size_ = 0;
}

LibraryTreeModel::LibraryTreeModel(QObject* parent) : QAbstractItemModel(parent) {
    nodes_.emplace_back();
}

void LibraryTreeModel::clear() {
    if (!bulk_) beginResetModel();
    nodes_.clear();  // keeps its room for the reload that follows
    nodes_.emplace_back();
    // The key index is made as large as it was at once, rather than doubled a dozen times.
    const qsizetype keys = byKey_.size();
    byKey_.clear();
    byKey_.reserve(keys);
    appended_.clear();
    appendedLetters_.clear();
    if (!bulk_) endResetModel();
}

void LibraryTreeModel::beginBulk() {
    if (bulk_) return;
    beginResetModel();
    bulk_ = true;
}

void LibraryTreeModel::endBulk() {
    if (!bulk_) return;
    // Turned off before the reset ends: views react to that signal by asking for rows, and
    // rowCount and index answer empty while bulk_ is set.
    bulk_ = false;
    endResetModel();
}

void LibraryTreeModel::indexAppended(const QString& key) const {
    if (appended_.empty()) return;
    // Only a value key of a letter that appended nodes have can name one of them.
    if (key.size() < 3 || key.at(0) != QLatin1Char('#') || key.at(2) != QLatin1Char('#') ||
        !appendedLetters_.contains(key.at(1)))
        return;
    // Only the nodes of that letter: a look-up in one category leaves the others unindexed.
    const QChar letter = key.at(1);
    // Compacts the list in place. With nodes 5 (A), 6 (B) and 7 (A) waiting, a look-up of "#B#x"
    // indexes 6 and leaves 5 and 7.
    std::size_t kept = 0;
    for (const int id : appended_) {
        if (nodes_[static_cast<std::size_t>(id)].letter != letter) {
            appended_[kept++] = id;
            continue;
        }
        // operator[] inserts a missing key, so growth of the hash tells a new key from a known one
        // with a single look-up.
        const qsizetype before = byKey_.size();
        int& slot = byKey_[keyOfNode(id)];
        if (byKey_.size() != before) slot = id;  // the first node of a key keeps it
    }
    appended_.resize(kept);
    appendedLetters_.remove(letter);
}

QString LibraryTreeModel::keyOfNode(int id) const {
    const Node& n = nodes_[static_cast<std::size_t>(id)];
    return n.key.isNull() && !n.letter.isNull() ? LibraryKey::valueKey(n.letter, n.text) : n.key;
}

void LibraryTreeModel::announce(int parent, int row) {
    // Must run before the node is stored, as beginInsertRows requires; the caller pairs it with
    // endInsertRows. The top is named by an invalid index.
    if (!bulk_) beginInsertRows(parent == 0 ? QModelIndex() : createIndex(nodes_[parent].row, 0, parent), row, row);
}

int LibraryTreeModel::appendValue(int parentId, QChar letter, const QString& text, int picture) {
    const int id = static_cast<int>(nodes_.size());
    const int row = static_cast<int>(nodes_[parentId].children.size());
    announce(parentId, row);
    Node& n = nodes_.emplace_back();
    n.letter = letter;
    n.text = text;
    n.parent = parentId;
    n.row = row;
    n.picture = picture;
    nodes_[parentId].children.push_back(id);
    appended_.push_back(id);
    if (!appendedLetters_.contains(letter)) appendedLetters_.append(letter);
    if (!bulk_) endInsertRows();
    return id;
}

// Gives the new node's number, or an error number negated, so the sign tells them apart.
int LibraryTreeModel::addChecked(const QString& parentKey, const QString& key, const QString& text, int picture) {
    const int parent = nodeOfKey(parentKey);
    if (parent < 0) return -kNoSuchNode;
    return addUnder(parent, key, text, picture);
}

int LibraryTreeModel::tryAddUnder(int parentId, const QString& key, const QString& text, int picture) {
    if (parentId < 0 || static_cast<std::size_t>(parentId) >= nodes_.size()) return -1;
    const int r = addUnder(parentId, key, text, picture);
    return r < 0 ? -1 : r;
}

int LibraryTreeModel::addUnder(int parent, const QString& key, const QString& text, int picture) {
    // Value nodes still waiting must be indexed first, or a key one of them has would pass as new.
    indexAppended(key);
    const int id = static_cast<int>(nodes_.size());
    const qsizetype before = byKey_.size();
    int& slot = byKey_[key];
    // A duplicate leaves here before a node is made or a view is told.
    if (byKey_.size() == before) return -kDuplicateKey;
    slot = id;

    const int row = static_cast<int>(nodes_[parent].children.size());
    announce(parent, row);
    Node& n = nodes_.emplace_back();
    n.key = key;
    n.text = text;
    n.parent = parent;
    n.row = row;
    n.picture = picture;
    nodes_[parent].children.push_back(id);
    if (!bulk_) endInsertRows();
    return id;
}

void LibraryTreeModel::add(const QString& parentKey, const QString& key, const QString& text, int picture) {
    const int r = addChecked(parentKey, key, text, picture);
    if (r == -kNoSuchNode) throw Error(kNoSuchNode, "Element not found", errorSource("TreeView"));
    if (r == -kDuplicateKey) throw Error(kDuplicateKey, "Key is not unique in collection", errorSource("TreeView"));
}

bool LibraryTreeModel::tryAdd(const QString& parentKey, const QString& key, const QString& text, int picture) {
    return addChecked(parentKey, key, text, picture) >= 0;
}

void LibraryTreeModel::setBold(const QString& key, bool bold) {
    indexAppended(key);
    const auto it = byKey_.constFind(key);
    if (it == byKey_.constEnd()) return;
    nodes_[it.value()].bold = bold;
    if (!bulk_) {
        // The stored row stays right because nodes are only appended to their parent and leave
        // only all together in clear.
        const QModelIndex i = createIndex(nodes_[it.value()].row, 0, it.value());
        emit dataChanged(i, i, {Qt::FontRole});
    }
}

int LibraryTreeModel::nodeOfKey(const QString& key) const {
    if (key.isEmpty()) return 0;
    indexAppended(key);
    const auto it = byKey_.constFind(key);
    return it == byKey_.constEnd() ? -1 : it.value();
}

int LibraryTreeModel::childCount(const QString& key) const {
    const int n = nodeOfKey(key);
    return n < 0 ? 0 : static_cast<int>(nodes_[n].children.size());
}

QStringList LibraryTreeModel::childTexts(const QString& key) const {
    QStringList out;
    const int n = nodeOfKey(key);
    if (n < 0) return out;
    for (int c : nodes_[n].children) out << nodes_[c].text;
    return out;
}

QModelIndex LibraryTreeModel::indexOfKey(const QString& key) const {
    indexAppended(key);
    const auto it = byKey_.constFind(key);
    if (it == byKey_.constEnd() || bulk_) return {};
    return createIndex(nodes_[it.value()].row, 0, it.value());
}

int LibraryTreeModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid()) return 0;
    const auto id = static_cast<size_t>(index.internalId());
    // An index kept from before a clear may carry a number beyond the array; it gives -1.
    return id < nodes_.size() ? static_cast<int>(id) : -1;
}

QString LibraryTreeModel::keyOf(const QModelIndex& index) const {
    const int n = nodeOf(index);
    return n > 0 ? keyOfNode(n) : QString();
}

QModelIndex LibraryTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (bulk_ || column != 0 || row < 0) return {};
    const int p = nodeOf(parent);
    if (p < 0 || row >= static_cast<int>(nodes_[p].children.size())) return {};
    return createIndex(row, 0, nodes_[p].children[row]);
}

QModelIndex LibraryTreeModel::parent(const QModelIndex& child) const {
    const int n = nodeOf(child);
    if (n <= 0 || bulk_) return {};
    const int p = nodes_[n].parent;
    // A parent of 0 is the invisible top, which Qt expects as an invalid index.
    if (p <= 0) return {};
    return createIndex(nodes_[p].row, 0, p);
}

int LibraryTreeModel::rowCount(const QModelIndex& parent) const {
    if (bulk_) return 0;
    const int p = nodeOf(parent);
    return p < 0 ? 0 : static_cast<int>(nodes_[p].children.size());
}

int LibraryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant LibraryTreeModel::data(const QModelIndex& index, int role) const {
    const int n = nodeOf(index);
    if (n <= 0 || bulk_) return {};
    const Node& node = nodes_[n];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node.text;
    case Qt::DecorationRole:
        // Pictures count from 1: picture 1 is pictures_.at(0), and 0 or a number past the list
        // gives no icon.
        if (node.picture >= 1 && node.picture <= pictures_.size()) return pictures_.at(node.picture - 1);
        return {};
    case Qt::FontRole:
        if (node.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

}  // namespace sv
