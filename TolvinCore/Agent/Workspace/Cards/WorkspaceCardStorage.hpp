// Card storage in one include: side-file paths, the CSV dialect, content sources, stored
// payloads with their write plan and resolution, the stored card record and its error.
#pragma once

#include "Agent/Workspace/Cards/StoredCardContent.hpp"
#include "Agent/Workspace/Cards/StoredCardPath.hpp"
#include "Agent/Workspace/Cards/StoredCardPayload.hpp"
#include "Agent/Workspace/Cards/StoredCardRecord.hpp"
#include "Agent/Workspace/Cards/StoredCardStorageError.hpp"
#include "Agent/Workspace/Cards/StoredStructuredPayloads.hpp"
#include "Agent/Workspace/Cards/TableCSV.hpp"
