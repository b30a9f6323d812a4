import { invokeCommand } from '../../native/invokeCommand';

/** Where the heart rate goes beside the app's own windows; every output starts off. */
export interface OutputSettings {
  osc: { enabled: boolean; host: string; port: number; prefix: string };
  feed: { enabled: boolean; port: number; allowedOrigins: string[] };
  textFile: { enabled: boolean; path: string };
}

/** What an output is doing: running, or why not. */
export interface OutputState {
  running: boolean;
  error: string | null;
}

export interface OutputStates {
  osc: OutputState;
  feed: OutputState;
  textFile: OutputState;
}

const UNREADABLE_ANSWER = '输出设置失败: 无法识别的回复';

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function readSettings(value: unknown): OutputSettings | null {
  if (!isObject(value)) return null;
  const { osc, feed, textFile } = value;
  if (!isObject(osc) || !isObject(feed) || !isObject(textFile)) return null;
  const fine =
    typeof osc.enabled === 'boolean' &&
    typeof osc.host === 'string' &&
    typeof osc.port === 'number' &&
    typeof osc.prefix === 'string' &&
    typeof feed.enabled === 'boolean' &&
    typeof feed.port === 'number' &&
    Array.isArray(feed.allowedOrigins) &&
    typeof textFile.enabled === 'boolean' &&
    typeof textFile.path === 'string';
  return fine ? (value as unknown as OutputSettings) : null;
}

function readState(value: unknown): OutputState | null {
  if (!isObject(value) || typeof value.running !== 'boolean') return null;
  if (value.error !== null && typeof value.error !== 'string') return null;
  return { running: value.running, error: value.error };
}

function readStates(value: unknown): OutputStates | null {
  if (!isObject(value)) return null;
  const osc = readState(value.osc);
  const feed = readState(value.feed);
  const textFile = readState(value.textFile);
  return osc && feed && textFile ? { osc, feed, textFile } : null;
}

function answered<T>(found: T | null): T {
  if (found === null) throw new Error(UNREADABLE_ANSWER);
  return found;
}

export const getOutputSettings = async () =>
  answered(readSettings(await invokeCommand('get_output_settings')));

/** Stores the whole record; a refused field comes back as the native side's text, naming it. */
export const setOutputSettings = async (settings: OutputSettings) =>
  answered(readSettings(await invokeCommand('set_output_settings', { ...settings })));

export const getOutputStates = async () =>
  answered(readStates(await invokeCommand('get_output_state')));
