// Where a page's script allocates: the sampling heap profiler runs over a stretch of samples,
// counting objects a collection has already taken too, and each function's share is traced back
// through the page's source map to its place in ui/src (or the package it came from).

import { SourceMap } from 'node:module';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

// Small enough that a sample's few kilobytes are seen many times over a stretch.
const SAMPLING_INTERVAL_BYTES = 1024;

/** The built script's source map, keyed by the script's file name. */
export function loadSourceMaps(dist) {
  const maps = new Map();
  for (const name of readdirSync(join(dist, 'assets')).filter((file) => file.endsWith('.js.map'))) {
    maps.set(name.replace(/\.map$/, ''), new SourceMap(JSON.parse(readFileSync(join(dist, 'assets', name)))));
  }
  return maps;
}

/** Starts sampling; the returned function stops it and gives the sampled call tree. */
export async function startAllocationSampling(session) {
  await session.send('HeapProfiler.startSampling', {
    samplingInterval: SAMPLING_INTERVAL_BYTES,
    includeObjectsCollectedByMajorGC: true,
    includeObjectsCollectedByMinorGC: true,
  });
  return async () => (await session.send('HeapProfiler.stopSampling')).profile.head;
}

/**
 * Where a function of the built script was written, as "ui/src/…:line" or "<package>/…:line";
 * anything else (the fake bridge, the probe's own driving, the engine) is named by its function.
 */
function sourceOf({ functionName, url, lineNumber, columnNumber }, sourceMaps) {
  const map = sourceMaps.get(url.split('/').at(-1));
  const name = functionName || '(anonymous)';
  // The engine's own entries, "(root)", "(program)" and the like, allocate for nobody's code.
  if (!url && name.startsWith('(')) return { origin: 'engine', place: name };
  if (!map) return { origin: 'outside', place: `${name} ${url || '(no script)'}` };
  const entry = map.findEntry(lineNumber, columnNumber);
  if (!entry?.originalSource) return { origin: 'package', place: `${name} (unmapped)` };
  const source = entry.originalSource.replace(/^(\.\.\/)+/, '');
  if (source.includes('node_modules/')) {
    const inPackage = source.slice(source.lastIndexOf('node_modules/') + 'node_modules/'.length);
    return { origin: 'package', place: `${inPackage}:${entry.originalLine + 1} ${name}` };
  }
  return { origin: 'page', place: `ui/${source.slice(source.indexOf('src/'))}:${entry.originalLine + 1} ${name}` };
}

function addBytes(table, { origin, place }, bytes) {
  const entry = table.get(place) ?? { origin, place, bytes: 0 };
  entry.bytes += bytes;
  table.set(place, entry);
}

const largestFirst = (table) => [...table.values()].sort((a, b) => b.bytes - a.bytes);

/**
 * Bytes per heart-rate sample, largest first: `sites` by the function that allocated them,
 * `callers` by the nearest function of ui/src on the stack, so that what a package allocates
 * for a view is charged to that view.
 */
export function perSampleAllocations(head, samples, sourceMaps) {
  const sites = new Map();
  const callers = new Map();
  const visit = (node, caller) => {
    const found = sourceOf(node.callFrame, sourceMaps);
    // A built-in function (no script of its own) works for whoever called it.
    const builtInForPage = found.origin === 'outside' && caller.origin === 'page';
    const source = builtInForPage ? { origin: 'page', place: `${found.place} <- ${caller.place}` } : found;
    const owner = found.origin === 'page' || (found.origin === 'outside' && !builtInForPage) ? found : caller;
    if (node.selfSize > 0) {
      addBytes(sites, source, node.selfSize / samples);
      addBytes(callers, owner, node.selfSize / samples);
    }
    node.children.forEach((child) => visit(child, owner));
  };
  visit(head, { origin: 'package', place: '(package code run by no function of ui/src, as a deferred render)' });
  return { sites: largestFirst(sites), callers: largestFirst(callers) };
}
