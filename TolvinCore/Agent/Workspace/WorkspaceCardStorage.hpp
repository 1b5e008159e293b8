// Card storage in one include: side-file paths, the CSV dialect, content sources, stored
// payloads with their write plan and resolution, the stored card record and its error.
#pragma once

#include "Agent/Workspace/StoredCardContent.hpp"
#include "Agent/Workspace/StoredCardPath.hpp"
#include "Agent/Workspace/StoredCardPayload.hpp"
#include "Agent/Workspace/StoredCardRecord.hpp"
#include "Agent/Workspace/StoredCardStorageError.hpp"
#include "Agent/Workspace/StoredStructuredPayloads.hpp"
#include "Agent/Workspace/TableCSV.hpp"
