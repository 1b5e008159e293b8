// Where cards' chunk embeddings would be kept by card id, in a file. Only the interface is
// declared: nothing in the application creates the store or reads the records, so its
// file locations, format and timing are not settled and no operation is defined.
#pragma once

#include "Model/Services/ActionComposer/CardChunkEmbeddings.hpp"

#include <filesystem>
#include <map>
#include <optional>

namespace tolvin::desktop {

class EmbeddingChunkStore {
public:
    EmbeddingChunkStore();

    void loadIfNeeded();
    void save();
    std::optional<CardChunkEmbeddings> entry(const Uuid& cardId);
    void setEntry(const CardChunkEmbeddings& entry);
    void remove(const Uuid& cardId);

private:
    std::map<Uuid, CardChunkEmbeddings> m_store;
    bool m_isLoaded = false;
    std::filesystem::path m_storeURL;
    std::filesystem::path m_legacyStoreURL;
};

} // namespace tolvin::desktop
