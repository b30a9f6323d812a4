// A scriptable stand-in for the shell's bridge: tests answer commands and send events.
import type { NativeBridge } from '../../native/bridge';

type CommandHandler = (args: Record<string, unknown>) => unknown;
type EventHandler = (payload: unknown) => void;

export interface Invocation {
  command: string;
  args: Record<string, unknown>;
}

export class FakeBridge implements NativeBridge {
  readonly invocations: Invocation[] = [];
  private readonly handlers = new Map<string, CommandHandler>();
  private readonly eventHandlers = new Map<string, Set<EventHandler>>();

  /** Answers `command` with whatever `handler` returns; a thrown string is a native failure. */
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

  emit = async () => {};

  window = {
    startDragging: async () => {},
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

/** A promise the test settles by hand, for commands that are still running. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
