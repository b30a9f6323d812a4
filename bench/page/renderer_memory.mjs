// The memory of the browser process that renders a page, as the system counts it: anonymous
// memory is what the page's heaps, layout and paint hold, the figure that climbs in the desktop.

import { readFileSync, readdirSync } from 'node:fs';

function readProc(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return null; // the process ended meanwhile
  }
}

function processTable() {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map((pid) => {
      const stat = readProc(pid, 'stat');
      const cmdline = readProc(pid, 'cmdline');
      if (stat === null || cmdline === null) return null;
      // The parent follows the command name, which may itself hold spaces and parentheses.
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      // Chromium rewrites its title: the switches may sit in one argument, space-separated.
      return { pid: Number(pid), parent, cmdline: cmdline.replaceAll('\0', ' ') };
    })
    .filter((entry) => entry !== null);
}

/** The pids of this process's direct children. */
export const childPids = () =>
  new Set(processTable().filter(({ parent }) => parent === process.pid).map(({ pid }) => pid));

/** The renderer processes of web pages that descend from the browser process `browserPid`. */
export function rendererPids(browserPid) {
  const table = processTable();
  const descends = (entry) => {
    for (let at = entry; at; at = table.find(({ pid }) => pid === at.parent)) {
      if (at.pid === browserPid) return true;
    }
    return false;
  };
  return table
    .filter(({ cmdline }) => / --type=renderer( |$)/.test(cmdline))
    .filter(({ cmdline }) => !/ --(top-chrome-webui|extension-process)/.test(cmdline))
    .filter(descends)
    .map(({ pid }) => pid);
}

/** Kilobytes of anonymous and of resident memory of one process, or null once it is gone. */
export function processMemoryKb(pid) {
  const rollup = readProc(pid, 'smaps_rollup');
  if (rollup === null) return null;
  const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))?.[1] ?? NaN);
  return { anonymous: field('Anonymous'), resident: field('Rss') };
}

/**
 * The renderer of `browserPid` holding the most anonymous memory: the one page with a script of
 * its own, beside the blank first tab and the renderer kept ready for the next one.
 */
export function busiestRenderer(browserPid) {
  let busiest = null;
  for (const pid of rendererPids(browserPid)) {
    const memory = processMemoryKb(pid);
    if (memory && (!busiest || memory.anonymous > busiest.memory.anonymous)) busiest = { pid, memory };
  }
  return busiest?.pid ?? null;
}
