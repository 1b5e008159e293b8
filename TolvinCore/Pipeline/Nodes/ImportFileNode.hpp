// Pipeline step that brings files into a run: text, JSON and images carried in the
// document or read from beside it.
#pragma once

#include "Pipeline/Nodes/NodeRef.hpp"
#include "Pipeline/Nodes/ImportedFile.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ImportFileNode {
    Uuid id;
    std::string name;
    std::vector<NodeRef> inputRefs;
    std::vector<ImportedFile> files;

    // A node with one file under a fresh id, without image address or path.
    static ImportFileNode singleFile(Uuid id, std::string name, std::vector<NodeRef> inputRefs, std::string fileName,
        ImportedFile::FileType fileType, std::string content);

    // The names of the files (or image files) that have one, in file order.
    std::vector<std::string> allFileNames() const;
    std::vector<std::string> imageFileNames() const;

    // The single-file view: the first file's fields; with no files, "" / text / "" on
    // reading, and a setter appends a fresh text file first.
    std::string fileName() const;
    ImportedFile::FileType fileType() const;
    std::string content() const;
    void setFileName(std::string fileName);
    void setFileType(ImportedFile::FileType fileType);
    void setContent(std::string content);

    std::optional<AnyCodableValue> outputSchema() const;

    bool operator==(const ImportFileNode&) const = default;

    AnyCodableValue toJSON() const;
    static ImportFileNode fromJSON(const AnyCodableValue& value);

private:
    ImportedFile& firstFile();
};

} // namespace tolvin
