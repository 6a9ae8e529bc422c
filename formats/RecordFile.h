#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

namespace parlevo {

/** A value of a record line: a string field or a number field. */
using RecordValue = std::variant<QString, double>;

/** Builds the text of a record file, one WriteRecord per line. */
class RecordWriter {
public:
    /** Appends one line: the values separated by commas, then CR LF. */
    void WriteRecord(const QList<RecordValue>& values);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

/** Reads the fields of a record file in order, across lines. */
class RecordReader {
public:
    explicit RecordReader(QString text) : m_text(std::move(text)) {}
    /**
     * Gives each target the text of the next field. Returns 0, or 62 when no data are
     * left for a field: the targets given a field keep their new values, the others their old.
     */
    int ReadFields(const QList<QString*>& targets);
    /** Fields given to targets so far, over all statements. */
    int fieldsRead() const { return m_fieldsRead; }

private:
    bool readField(QString& field);

    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_noCloserBefore = 0; // no quote before this position closes a string
    int m_fieldsRead = 0;
    bool m_failed = false;
};

/** A number field's text: bare, with a period, no exponent (9.75, 9, -1). */
QString formatNumber(double value);
/**
 * The number a text begins with, after blanks: sign, digits, optional fraction (".5" and "5."
 * count; no exponent). 0 when it begins with none.
 */
double leadingNumber(const QString& text);

} // namespace parlevo
