// Decides every request that sentavi_rule_triples wrote with an independent engine given the
// same lists, and compares the decisions. Each disagreement must be listed in the file of
// known differences, by the rule that makes it, with its reason; any other fails. The lists
// are those the manifest names as network rules, in its order, read from its folder.
//
//   node Compare.mjs TRIPLES KNOWN-DIFFERENCES MANIFEST
import { createReadStream, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { FiltersEngine, Request } from '@ghostery/adblocker';

const [triplesPath, knownPath, manifestPath] = process.argv.slice(2);
if (!triplesPath || !knownPath || !manifestPath) {
  console.error('usage: node Compare.mjs TRIPLES KNOWN-DIFFERENCES MANIFEST');
  process.exit(2);
}
const listPaths = JSON.parse(readFileSync(manifestPath, 'utf8'))
  .lists.filter((list) => list.roles.includes('network_rules'))
  .map((list) => join(dirname(manifestPath), list.file));
if (listPaths.length === 0) {
  console.error(`${manifestPath} names no list of network rules`);
  process.exit(2);
}

const engine = FiltersEngine.parse(listPaths.map((path) => readFileSync(path, 'utf8')).join('\n'), {
  debug: true,
  loadCosmeticFilters: false,
  loadNetworkFilters: true,
});

// The file of known differences: "rule<TAB>reason" a line; "#" starts a comment.
const known = new Map();
for (const line of readFileSync(knownPath, 'utf8').split('\n')) {
  if (line.trim() === '' || line.startsWith('#')) continue;
  const tab = line.indexOf('\t');
  if (tab < 0) {
    console.error(`${knownPath}: a line without a reason: ${line}`);
    process.exit(2);
  }
  known.set(line.slice(0, tab), line.slice(tab + 1));
}

// Our request types by the names the other engine gives them.
const typeNames = { subdocument: 'sub_frame' };

let requests = 0;
let agreeing = 0;
const byReason = new Map();
const usedKnown = new Set();
const unexpected = [];
const input = createInterface({ input: createReadStream(triplesPath), crlfDelay: Infinity });
for await (const line of input) {
  if (line === '') continue;
  const ours = JSON.parse(line);
  ++requests;
  const result = engine.match(
    Request.fromRawDetails({
      url: ours.url,
      sourceUrl: ours.page,
      type: typeNames[ours.type] ?? ours.type,
    }),
  );
  const theirs = result.match === true;
  if (theirs === ours.blocked) {
    ++agreeing;
    continue;
  }
  // The rule that makes the difference: theirs that blocks, or theirs that excepts, or ours.
  const rule = theirs
    ? result.filter?.rawLine
    : (result.exception?.rawLine ?? (ours.rule || result.filter?.rawLine));
  const reason = known.get(rule);
  if (reason !== undefined) {
    usedKnown.add(rule);
    byReason.set(reason, (byReason.get(reason) ?? 0) + 1);
    continue;
  }
  unexpected.push({ ...ours, theirs, theirRule: result.filter?.rawLine, theirException: result.exception?.rawLine });
}

console.log(`requests: ${requests}, agreeing: ${agreeing}, listed differences: ${requests - agreeing - unexpected.length}, unlisted: ${unexpected.length}`);
for (const [reason, count] of [...byReason].sort((a, b) => b[1] - a[1])) console.log(`  ${count}\t${reason}`);
const stale = [...known.keys()].filter((rule) => !usedKnown.has(rule));
if (stale.length !== 0) console.log(`listed rules that made no difference: ${stale.length}`);
for (const difference of unexpected.slice(0, 100)) console.log(`UNLISTED ${JSON.stringify(difference)}`);
if (unexpected.length > 100) console.log(`... and ${unexpected.length - 100} more`);
process.exit(unexpected.length === 0 ? 0 : 1);
