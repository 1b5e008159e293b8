// Export flows that only remember what they were asked to export, by card id, in order.
#pragma once

#include "Model/ViewModels/Ports/ICanvasExportFlows.hpp"

#include <utility>
#include <vector>

namespace tolvin::desktop::testing {

// Appends one Request per begin call to a single public list and starts no export, so a test can
// compare the whole sequence of calls, of mixed kinds, with ==.
class RecordingCanvasExportFlows final : public ICanvasExportFlows {
public:
    struct Request {
        enum class Kind { htmlPDF, group, selectedGroupsPDF } kind;
        std::vector<Uuid> cardIds;
        // Set only for a single group's export; both PDF kinds leave it empty.
        std::optional<GroupExportFormat> format;
        std::filesystem::path projectURL;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;

    void beginHTMLPDFExport(const std::vector<CanvasCard>& cards, const std::filesystem::path& projectURL) override
    {
        requests.push_back({ Request::Kind::htmlPDF, ids(cards), std::nullopt, projectURL });
    }
    void beginGroupExport(const CanvasCard& group, GroupExportFormat format, const std::filesystem::path& projectURL) override
    {
        requests.push_back({ Request::Kind::group, { group.id }, format, projectURL });
    }
    void beginSelectedGroupsPDFExport(const std::vector<CanvasCard>& groups, const std::filesystem::path& projectURL) override
    {
        requests.push_back({ Request::Kind::selectedGroupsPDF, ids(groups), std::nullopt, projectURL });
    }

private:
    // Keeps the order of the cards and any duplicates, so a recorded request also shows the order
    // the caller passed.
    static std::vector<Uuid> ids(const std::vector<CanvasCard>& cards)
    {
        std::vector<Uuid> made;
        for (const auto& card : cards)
            made.push_back(card.id);
        return made;
    }
};

} // namespace tolvin::desktop::testing
