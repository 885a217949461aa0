#pragma once

// What kslm's exit status says. The help, the man page and the completion list them.
enum ExitCode : int {
    kExitOk = 0,
    kExitNoMeter = 1,        // no meter answered on the ports tried
    kExitUsage = 2,          // an unknown command or option, a missing or bad value
    kExitFileUnreadable = 3, // an input file that is missing, damaged or of no known kind
    kExitPortRefused = 4,    // the port could not be opened (the reason is on stderr)
    kExitTransferFailed = 5, // the meter stopped answering during a transfer
    kExitFileNotWritten = 6, // the output file (an old one stays whole) or standard output could not be written
    kExitNoReadings = 7,     // the span asked for holds no readings
    // A download that did not succeed: 10 + its result (11 data error, 12 memory error,
    // 13 incomplete, 14 bad size, 15 not confirmed, 16 no data).
    kExitDownloadBase = 10,
};
