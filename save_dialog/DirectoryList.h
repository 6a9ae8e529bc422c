#pragma once
#include <QString>
#include <QTreeView>

class QFileSystemModel;

namespace parlevo {

/**
 * Dir1: a tree of the file system's directories. Its path is the selected directory, set
 * by choosing one in the tree or by setPath. The path stays as it was when directories
 * vanish from the tree (removed outside), so a save still goes to the directory shown.
 */
class DirectoryList : public QTreeView {
    Q_OBJECT
public:
    /** Starts at the current directory (the root "/" when that is gone). */
    explicit DirectoryList(QWidget* parent = nullptr);

    /** Absolute, without a trailing "/" except the root "/". */
    QString path() const { return m_path; }
    /** Selects and shows directory; false, with the path unchanged, when it is not a directory. */
    bool setPath(const QString& directory);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPath();
    void keepPathInView();

    QFileSystemModel* m_model;
    QString m_path;
    bool m_quiet = false;
    /** The tree scrolls to the path as directories load, until the user moves it. */
    bool m_follow = false;
};

} // namespace parlevo
