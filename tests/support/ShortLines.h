#pragma once
// Backup files of many short lines, for what a restore takes of them.

#include <QByteArray>

#include <functional>

namespace trtest {

// A backup of at most `size` bytes: its competition line and dance list,
// then `line(0)`, `line(1)`... while they fit with `last` after them.
QByteArray backupOfLines(qint64 size, const std::function<QByteArray(qint64)> &line, const QByteArray &last = {});

// A single-judge marks line of a few bytes, the n-th of a file: each of its
// own event, dance and dancer, so none repeats another.
QByteArray shortMarksLine(qint64 n);

} // namespace trtest
