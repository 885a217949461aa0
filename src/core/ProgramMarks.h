#pragma once

// The program's marks of unsaved work: a download in the data-set graph window, and the
// readings of the live graph.
struct UnsavedMarks {
    bool dataSet = false;
    bool online = false;

    friend bool operator==(const UnsavedMarks&, const UnsavedMarks&) = default;
};

// The marks the parts of the program share, kept once by the program and passed to each by
// reference: an online measurement under way, which the link reads on every connection
// change, and the work not saved.
struct ProgramMarks {
    bool runActive = false;
    UnsavedMarks unsaved;
};
