// A scriptable stand-in for the shell's bridge, installed as `window.__VANTREL_IPC__` by tests.
import type { NativeBridge } from '../native/bridge';

type CommandAnswer = (args: Record<string, unknown> | undefined) => Promise<unknown>;

export interface FakeBridge {
  bridge: NativeBridge;
  /** Commands in call order, debug-log lines left out. */
  invoked: { command: string; args: Record<string, unknown> | undefined }[];
  debugLines: string[];
  emitted: { event: string; payload: unknown }[];
  dragStarts: number;
  /** Delivers an event to this page's listeners, as the native side or another page would. */
  send(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

/** Every command answers through `answers` when named there, else with null. */
export function installFakeBridge(answers: Record<string, CommandAnswer> = {}): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeBridge = {
    invoked: [],
    debugLines: [],
    emitted: [],
    dragStarts: 0,
    send: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    bridge: {
      invoke: async (command, args) => {
        if (command === 'frontend_debug_log') {
          fake.debugLines.push(String(args?.message));
          return null;
        }
        fake.invoked.push({ command, args });
        const answer = answers[command];
        return answer ? answer(args) : null;
      },
      listen: (event, handler) => {
        const handlers = listeners.get(event) ?? new Set();
        handlers.add(handler);
        listeners.set(event, handlers);
        return () => void handlers.delete(handler);
      },
      emit: async (event, payload) => {
        fake.emitted.push({ event, payload });
      },
      window: {
        startDragging: async () => {
          fake.dragStarts += 1;
        },
        setResizable: async () => {},
        read: async () => null,
        change: async () => null,
      },
      setTheme: async () => {},
      openUrl: async () => {},
      metadata: { currentWindow: { label: 'floating' }, currentWebview: { label: 'floating' } },
    },
  };
  window.__VANTREL_IPC__ = fake.bridge;
  return fake;
}

export function removeFakeBridge() {
  delete window.__VANTREL_IPC__;
}
