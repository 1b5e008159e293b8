#include "Model/Models/FileBaseline.hpp"

#include "Platform/Crypto.hpp"

namespace tolvin::desktop {

FileBaseline FileBaseline::of(std::string_view bytes)
{
    return { Status::present, sha256Hex(bytes) };
}

bool FileBaseline::allowsReplacing(const FileBaseline& onDisk) const
{
    if (onDisk.status == Status::absent)
        return true;
    return onDisk.status == Status::present && status == Status::present && digest == onDisk.digest;
}

} // namespace tolvin::desktop
