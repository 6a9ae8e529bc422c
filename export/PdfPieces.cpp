/*
 * Joins PDF files into one and corrects the text layer of a PDF held in memory, both through qpdf
 * with stream contents passed on undecoded. keepCp932Characters walks the fonts of a document and
 * hands each one's text map to keepCp932InTextMap, which expands the map to single mappings, swaps
 * the characters listed in kCp932Forms and writes the blocks again. Exceptions from qpdf stop
 * inside this code: the join turns them into an error number, and the correction falls back to the
 * bytes it was given.
 */
#include "export/PdfPieces.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/NativeNames.h"

// qpdf 11 without its old smart pointer (std::shared_ptr throughout).
#define POINTERHOLDER_TRANSITION 4

#include <QRegularExpression>
#include <map>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace parlevo {

namespace {

/** The character a CP932 log holds for each one a shared glyph is named by (upper-case hex). */
const std::map<QByteArray, QByteArray> kCp932Forms = {
    {"301C", "FF5E"}, // 〜 → ～
    {"00AC", "FFE2"}, // ¬ → ￢
    {"00A2", "FFE0"}, // ¢ → ￠
    {"00A3", "FFE1"}, // £ → ￡
    {"2014", "2015"}, // — → ―
};

// qpdf reads from the caller's buffer without copying it, so bytes must outlive the returned
// document and stay unchanged.
std::unique_ptr<QPDF> readPdf(const QByteArray& bytes, const char* name) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile(name, bytes.constData(), size_t(bytes.size()));
    return pdf;
}

QByteArray written(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.setDecodeLevel(qpdf_dl_none); // the streams go through as they are: no time spent on them
    writer.setCompressStreams(false);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Copies the bytes out, because the buffer is released when this function returns.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace

int joinPdfPieces(const std::vector<RenderedFile>& pieces, const QString& out, ExportControl& control) {
    QByteArray outName;
    if (!nativePath(out, outName))
        return FileError::BadFileName;
    try {
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper pages(joined);
        // Declared outside the loop so that each source document lives until writer.write() has
        // finished.
        std::vector<std::unique_ptr<QPDF>> sources; // what a page copied uses is read from them when written
        for (const RenderedFile& piece : pieces) {
            if (control.isCancelled())
                return 0;
            QByteArray name;
            if (!nativePath(piece.path, name))
                return FileError::BadFileName;
            sources.push_back(std::make_unique<QPDF>());
            sources.back()->setSuppressWarnings(true);
            sources.back()->processFile(name.constData());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                pages.addPage(page, false);
        }
        // The last chance to cancel: the writer opens out when it is constructed, so each return
        // above leaves that file untouched.
        if (control.isCancelled())
            return 0;
        QPDFWriter writer(joined, outName.constData());
        writer.setObjectStreamMode(qpdf_o_preserve);
        writer.setDecodeLevel(qpdf_dl_none); // the streams go through as they are: no time spent on them
        writer.setCompressStreams(false);
        writer.write();
        return 0;
    } catch (const std::exception&) {
        // Writing may have failed half-way, so the incomplete file is removed before the error is
        // reported.
        removeFile(out);
        return FileError::DeviceIO;
    }
}

bool keepCp932InTextMap(QByteArray& cmap) {
    // A cheap test on the raw bytes before any parsing. A hit may also be a glyph code or part of
    // a longer string; the exact comparison comes after the parsing.
    bool any = false;
    for (const auto& [lower, held] : kCp932Forms)
        any = any || cmap.contains(lower) || cmap.contains(lower.toLower());
    if (!any)
        return false;
    // Every mapping, one glyph code to its characters, from the bfchar and bfrange blocks.
    static const QRegularExpression block(QStringLiteral(R"((\d+)\s+beginbf(char|range)(.*?)endbf\2)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral(R"(<([0-9A-Fa-f]*)>|\[|\])"));
    // Latin-1 turns each byte into one character, so match positions in text are also byte
    // positions in cmap, which the final splice relies on.
    const QString text = QString::fromLatin1(cmap);
    std::map<uint, QByteArray> codes; // glyph code → its characters, as hex
    qsizetype first = -1;
    qsizetype last = -1;
    for (auto blocks = block.globalMatch(text); blocks.hasNext();) {
        const QRegularExpressionMatch b = blocks.next();
        // first and last enclose all the blocks, from the start of the first to the end of the
        // last; that whole stretch is replaced later.
        if (first < 0)
            first = b.capturedStart();
        last = b.capturedEnd();
        QStringList items;
        for (auto tokens = token.globalMatch(b.captured(3)); tokens.hasNext();) {
            const QRegularExpressionMatch t = tokens.next();
            // Hex is made upper case because the keys of kCp932Forms are upper case and are
            // compared as text. Brackets stay as items of their own to mark the array form of a
            // range.
            items << (t.captured(0).startsWith(u'<') ? t.captured(1).toUpper() : t.captured(0));
        }
        if (b.captured(2) == QLatin1String("char")) {
            for (qsizetype i = 0; i + 1 < items.size(); i += 2)
                codes[items[i].toUInt(nullptr, 16)] = items[i + 1].toLatin1();
            continue;
        }
        for (qsizetype i = 0; i + 2 < items.size();) {
            const uint from = items[i].toUInt(nullptr, 16);
            const uint to = items[i + 1].toUInt(nullptr, 16);
            if (items[i + 2] == QLatin1String("[")) {
                // Array form, one destination for each code: <0003> <0005> [<0041> <0042> <0043>]
                // maps 3 to 0041, 4 to 0042 and 5 to 0043. The next range starts after the closing
                // bracket.
                qsizetype j = i + 3;
                for (uint code = from; j < items.size() && items[j] != QLatin1String("]"); ++j, ++code)
                    codes[code] = items[j].toLatin1();
                i = j + 1;
            } else {
                // Consecutive characters: the last of the destination counts up.
                QByteArray dest = items[i + 2].toLatin1();
                for (uint code = from; code <= to && code >= from; ++code) {
                    codes[code] = dest;
                    // Only the last four hex digits count up, and what stands before them is kept:
                    // a range starting at 00660069 goes on with 0066006A. Padding restores the
                    // leading zeros that number() drops.
                    const qsizetype at = std::max<qsizetype>(0, dest.size() - 4);
                    const uint next = dest.mid(at).toUInt(nullptr, 16) + 1;
                    dest = dest.left(at) + QByteArray::number(next, 16).toUpper().rightJustified(4, '0');
                }
                i += 3;
            }
        }
    }
    if (first < 0)
        return false;
    bool changed = false;
    // The whole destination must match, so 301C becomes FF5E while a glyph standing for several
    // characters, such as 0041301C, stays as it is.
    for (auto& [code, dest] : codes)
        if (const auto held = kCp932Forms.find(dest); held != kCp932Forms.end()) {
            dest = held->second;
            changed = true;
        }
    if (!changed)
        return false;
    QByteArray blocks;
    for (auto it = codes.begin(); it != codes.end();) {
        QByteArray lines;
        int n = 0;
        // A CMap block may hold at most 100 entries, so 250 mappings come out as blocks of 100,
        // 100 and 50. Ranges are not rebuilt; each code gets its own entry.
        for (; it != codes.end() && n < 100; ++it, ++n)
            lines += '<' + QByteArray::number(it->first, 16).toUpper().rightJustified(4, '0') + "> <" +
                     it->second + ">\n";
        blocks += QByteArray::number(n) + " beginbfchar\n" + lines + "endbfchar\n";
    }
    // The header before the blocks and the trailer after them are kept byte for byte. Each earlier
    // return false leaves cmap unmodified.
    cmap = cmap.left(first) + blocks + cmap.mid(last);
    return true;
}

QByteArray keepCp932Characters(const QByteArray& pdf) {
    try {
        const std::unique_ptr<QPDF> doc = readPdf(pdf, "export");
        bool changed = false;
        for (QPDFObjectHandle object : doc->getAllObjects()) {
            if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font"))
                continue;
            QPDFObjectHandle map = object.getKey("/ToUnicode");
            if (!map.isStream())
                continue;
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            QByteArray cmap(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
            if (!keepCp932InTextMap(cmap))
                continue;
            // The new data is plain text, so the stream's old filter and its parameters are
            // replaced by null; a reader would otherwise try to decompress it.
            map.replaceStreamData(cmap.toStdString(), QPDFObjectHandle::newNull(),
                                  QPDFObjectHandle::newNull());
            changed = true;
        }
        // Without a change the input is returned as it came, which also spares writing the
        // document again.
        return changed ? written(*doc) : pdf;
    } catch (const std::exception&) {
        return pdf;
    }
}

} // namespace parlevo
