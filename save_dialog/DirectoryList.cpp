#include "save_dialog/DirectoryList.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>

namespace parlevo {

namespace {

/**
 * The file system's directories with their names alone: the size, type and date columns a
 * hidden column would still give a screen reader (in English: "Drive", "Folder", dates) are
 * not in the model at all, and its one header says what the names are.
 */
class DirectoryModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;
    int columnCount(const QModelIndex& parent) const override { return parent.column() > 0 ? 0 : 1; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("フォルダー");
        return QFileSystemModel::headerData(section, orientation, role);
    }
};

} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QTreeView(parent), m_model(new DirectoryModel(this)) {
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setReadOnly(true);
    m_model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    // Connected before the view's own selection model, so that the current item moving off a
    // vanishing row is known not to be the user's choice.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_quiet = true; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_quiet = false; });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_quiet = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_quiet = false; });
    setModel(m_model);
    m_model->setRootPath(QStringLiteral("/"));

    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIndentation(12); // deep paths stay readable in the narrow list

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_quiet && current.isValid())
            m_path = m_model->filePath(current);
    });
    // Directories are read and sorted in the background: rows arriving above the selected one
    // would push it out of view.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &DirectoryList::keepPathInView);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DirectoryList::keepPathInView);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DirectoryList::keepPathInView);
    connect(verticalScrollBar(), &QAbstractSlider::sliderPressed, this, [this] { m_follow = false; });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_follow = false; });

    if (!setPath(QDir::currentPath()))
        setPath(QStringLiteral("/"));
}

bool DirectoryList::setPath(const QString& directory) {
    if (directory.isEmpty())
        return false;
    const QFileInfo info(directory);
    if (!info.isDir())
        return false;
    // A relative directory is resolved against the current one and "." and ".." are folded away:
    // "/a/b/../c/" is kept as "/a/c".
    m_path = QDir::cleanPath(info.absoluteFilePath());
    showPath();
    return true;
}

void DirectoryList::showPath() {
    // Without an index the view stays where it is, but path() already gives the new directory.
    const QModelIndex index = m_model->index(m_path);
    if (!index.isValid())
        return;
    // setCurrentIndex emits currentChanged before it returns, so the flag keeps that handler from
    // writing m_path again.
    m_quiet = true;
    setCurrentIndex(index);
    m_quiet = false;
    expand(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_follow = true;
}

void DirectoryList::keepPathInView() {
    if (m_follow && currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

void DirectoryList::mousePressEvent(QMouseEvent* event) {
    // Cleared before the base class handles the press, so rows that load later do not pull the
    // view away from where the user is.
    m_follow = false;
    QTreeView::mousePressEvent(event);
}

void DirectoryList::wheelEvent(QWheelEvent* event) {
    m_follow = false;
    QTreeView::wheelEvent(event);
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    m_follow = false;
    QTreeView::keyPressEvent(event);
}

} // namespace parlevo
