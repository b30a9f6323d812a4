// A scriptable stand-in for the shell's bridge, installed as `window.__VANTREL_IPC__`: tests
// answer commands, send events as the native side or another page would, and read back what the
// page asked for.
import type { NativeBridge } from '../native/bridge';

type CommandHandler = (args: Record<string, unknown>) => unknown;
type EventHandler = (payload: unknown) => void;

export interface Invocation {
  command: string;
  args: Record<string, unknown>;
}

export class FakeBridge implements NativeBridge {
  /** Commands in call order, debug-log lines left out. */
  readonly invocations: Invocation[] = [];
  readonly debugLines: string[] = [];
  readonly emitted: { event: string; payload: unknown }[] = [];
  dragStarts = 0;
  private readonly handlers = new Map<string, CommandHandler>();
  private readonly eventHandlers = new Map<string, Set<EventHandler>>();

  /** Answers `command` with whatever `handler` returns; a rejection is a native failure. */
  answer(command: string, handler: CommandHandler): this {
    this.handlers.set(command, handler);
    return this;
  }

  /** Answers each call of `command` with the next entry; the last one repeats. */
  answerInTurn(command: string, ...handlers: CommandHandler[]): this {
    let call = 0;
    return this.answer(command, (args) => handlers[Math.min(call++, handlers.length - 1)](args));
  }

  /** Delivers an event to every handler following it, as the native side broadcasts. */
  send(event: string, payload: unknown) {
    this.eventHandlers.get(event)?.forEach((handler) => handler(payload));
  }

  calls(command: string): Record<string, unknown>[] {
    return this.invocations.filter((call) => call.command === command).map((call) => call.args);
  }

  listenerCount(event: string): number {
    return this.eventHandlers.get(event)?.size ?? 0;
  }

  invoke = async (command: string, args: Record<string, unknown> = {}) => {
    if (command === 'frontend_debug_log') {
      this.debugLines.push(String(args.message));
      return null;
    }
    this.invocations.push({ command, args });
    const handler = this.handlers.get(command);
    return handler ? handler(args) : null;
  };

  listen = (event: string, handler: EventHandler) => {
    const handlers = this.eventHandlers.get(event) ?? new Set<EventHandler>();
    this.eventHandlers.set(event, handlers);
    const ownHandler = (payload: unknown) => handler(payload);
    handlers.add(ownHandler);
    return () => void handlers.delete(ownHandler);
  };

  emit = async (event: string, payload?: unknown) => {
    this.emitted.push({ event, payload });
  };

  // As in the shell: a page may move its window and read it, every other change is refused.
  window = {
    startDragging: async () => {
      this.dragStarts += 1;
    },
    setResizable: async () => Promise.reject('refused'),
    read: async () => null,
    change: async () => Promise.reject('refused'),
  };

  setTheme = async () => {};

  openUrl = async () => {};

  metadata = { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } };
}

export function installFakeBridge(): FakeBridge {
  const bridge = new FakeBridge();
  window.__VANTREL_IPC__ = bridge;
  return bridge;
}

export function removeFakeBridge() {
  delete window.__VANTREL_IPC__;
}
