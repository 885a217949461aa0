#pragma once

// What a graph window shows: the online run's readings, the logger's data sets, or a
// series of its own (a file, a table sent to a graph).
enum class GraphRole { Live, DataSet, File };
