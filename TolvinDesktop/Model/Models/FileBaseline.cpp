/*
 * Hashes file bytes into baselines and compares two of them before a save replaces a file.
 */
#include "Model/Models/FileBaseline.hpp"

#include "Platform/Crypto.hpp"

namespace tolvin::desktop {

FileBaseline FileBaseline::of(std::string_view bytes)
{
    return { Status::present, sha256Hex(bytes) };
}

std::string FileBaseline::contentDigestOf(std::optional<std::string_view> text)
{
    return text ? sha256Hex(*text) : std::string(noFile);
}

bool FileBaseline::allowsReplacing(const FileBaseline& onDisk) const
{
    if (onDisk.status == Status::absent)
        return true;
    // Equal digests alone are not enough: an unreadable file is refused even when its bytes were
    // hashed.
    return onDisk.status == Status::present && status == Status::present && digest == onDisk.digest;
}

} // namespace tolvin::desktop
