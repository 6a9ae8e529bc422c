#pragma once
#include <QString>

namespace parlevo {

// The one rule for names and paths that go into init.ini or a room data file, which are
// stored in CP932:
// - a name the program makes takes its round-trip form first (storedForm), so that the
//   file and the stored name agree: U+301C becomes U+FF5E, as CP932 reads it back;
// - a name or folder the user chooses that CP932 cannot hold, or that holds an ASCII double
//   quote, is refused (unstorableCharacters says which characters);
// - a name or path is written with "&#N;" for every character that CP932 would give back as
//   another one (referenceForm), so the value read back names the same entry even where the
//   other form names an entry too (朝〜夜 beside 朝～夜);
// - on reading, a stored name or path that names nothing but, component by component,
//   matches exactly one existing entry once both take the round-trip form, or once its
//   "&#N;" references are decoded, is taken as that entry (recoverStoredName/-Path), so
//   values written before this rule, and folders that could not be refused (the
//   application directory), come back.

/** text as it reads back after being stored in CP932 (U+301C comes back as U+FF5E). */
QString storedForm(const QString& text);

/** The characters of text that cannot be stored (CP932 lacks them, or '"'), each once, in order. */
QString unstorableCharacters(const QString& text);

/**
 * The characters of folder that keep it from being stored, as unstorableCharacters gives them,
 * leaving out the application directory's own part when folder is that directory or lies in
 * it: the application directory is not chosen by the user and is stored whatever it holds.
 */
QString unstorableFolderCharacters(const QString& folder, const QString& appDir);

/**
 * text as it is written into init.ini: '"' and each character that CP932 gives back as
 * another (U+301C as U+FF5E, U+2212, U+00A5) become "&#N;", so reading it back (with
 * decodeCharacterReferences) gives text itself. Characters CP932 lacks become "&#N;" when
 * written anyway; the bytes of a name that is not text stay those bytes.
 */
QString referenceForm(const QString& text);

/** text with every "&#N;" (N decimal, a valid code point) replaced by its character. */
QString decodeCharacterReferences(const QString& text);

/**
 * name when directory + name exists; otherwise the one entry of directory that matches it
 * by the rule above, or name when none or more than one does. directory ends in "/".
 */
QString recoverStoredName(const QString& directory, const QString& name);

/** An absolute path recovered component by component, as recoverStoredName does. */
QString recoverStoredPath(const QString& path);

} // namespace parlevo
