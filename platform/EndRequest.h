#pragma once

namespace parlevo {

/**
 * Whether the program has been asked to end by someone who answers no question (a signal,
 * the session's end). The start reads it after each of its questions: once set, it asks
 * nothing more and leaves the last run's journal where it is.
 */
class EndRequest {
public:
    bool requested() const { return m_requested; }
    void request() { m_requested = true; }

private:
    bool m_requested = false;
};

} // namespace parlevo
