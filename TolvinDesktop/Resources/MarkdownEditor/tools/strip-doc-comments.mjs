// Drops the libraries' documentation comments from the bundle: whole-line /** … */ blocks,
// which esbuild keeps before class members. Code and one-line comments stay as they are.
import { readFileSync, writeFileSync } from "node:fs";

const file = process.argv[2];
const kept = [];
let inDocComment = false;
for (const line of readFileSync(file, "utf8").split("\n")) {
  const trimmed = line.trim();
  if (!inDocComment && trimmed.startsWith("/**") && !trimmed.includes("*/")) {
    inDocComment = true;
    continue;
  }
  if (inDocComment) {
    if (trimmed.endsWith("*/"))
      inDocComment = false;
    continue;
  }
  kept.push(line);
}
writeFileSync(file, kept.join("\n"));
