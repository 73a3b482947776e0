#pragma once
// A CSV file as Python's csv module reads it (UTF-8 with its byte order mark, ';' between
// cells): an independent reader for the tables the program writes. Nothing when the machine
// has no python3 (the test then skips); a python that fails is a test failure.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace fitrex::test {

inline std::optional<std::vector<std::vector<std::string>>> CsvRowsByPython(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                          "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                           path});
    std::vector<std::vector<std::string>> rows;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << process.readAllStandardError().toStdString();
        return rows;
    }
    for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        auto& cells = rows.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            cells.push_back(cell.toString().toStdString());
    }
    return rows;
}

} // namespace fitrex::test
