// A census of what a page's script heap holds after a full collection: live objects grouped by
// kind and constructor, with their count and own size, from one heap snapshot; and the
// difference between two censuses, to see what piles up with samples.

/** Takes a heap snapshot through the page's DevTools session and returns its census. */
export async function heapCensus(session) {
  const chunks = [];
  const collect = ({ chunk }) => chunks.push(chunk);
  session.on('HeapProfiler.addHeapSnapshotChunk', collect);
  try {
    await session.send('HeapProfiler.collectGarbage');
    await session.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
  } finally {
    session.off('HeapProfiler.addHeapSnapshotChunk', collect);
  }
  return censusOf(JSON.parse(chunks.join('')));
}

// Kinds whose names are their contents or addresses: grouped by kind alone.
const NAMELESS_KINDS = new Set([
  'string',
  'concatenated string',
  'sliced string',
  'number',
  'bigint',
  'code',
  'regexp',
  'heap number',
]);

function groupName(kind, name) {
  if (NAMELESS_KINDS.has(kind)) return `(${kind})`;
  return `${kind} ${name}`;
}

/** Map from group to { count, bytes }. */
export function censusOf(snapshot) {
  const fields = snapshot.snapshot.meta.node_fields;
  const kinds = snapshot.snapshot.meta.node_types[0];
  const width = fields.length;
  const [kindAt, nameAt, sizeAt] = ['type', 'name', 'self_size'].map((f) => fields.indexOf(f));
  const { nodes, strings } = snapshot;
  const census = new Map();
  for (let i = 0; i < nodes.length; i += width) {
    const group = groupName(kinds[nodes[i + kindAt]], strings[nodes[i + nameAt]]);
    const entry = census.get(group) ?? { count: 0, bytes: 0 };
    entry.count += 1;
    entry.bytes += nodes[i + sizeAt];
    census.set(group, entry);
  }
  return census;
}

export const totalBytes = (census) => [...census.values()].reduce((sum, { bytes }) => sum + bytes, 0);

/** The groups that changed between two censuses, largest change in size first. */
export function censusGrowth(before, after) {
  const groups = new Set([...before.keys(), ...after.keys()]);
  return [...groups]
    .map((group) => {
      const was = before.get(group) ?? { count: 0, bytes: 0 };
      const is = after.get(group) ?? { count: 0, bytes: 0 };
      return { group, count: is.count - was.count, bytes: is.bytes - was.bytes, now: is };
    })
    .filter(({ count, bytes }) => count !== 0 || bytes !== 0)
    .sort((a, b) => Math.abs(b.bytes) - Math.abs(a.bytes));
}
