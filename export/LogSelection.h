#pragma once
#include <QString>
#include <optional>

namespace parlevo {

class LogView;

/** A span of the log's text (indices of LogView::text()). */
struct TextSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
};

/**
 * The whole lines the log view's selection touches, without the line end after the last: a
 * selection that starts or ends inside a line takes all of it; one that ends at the start of a
 * line does not take that line. Nothing when nothing is selected.
 */
std::optional<TextSpan> selectedLines(const LogView& view);

} // namespace parlevo
