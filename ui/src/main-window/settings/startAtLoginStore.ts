import { errorText } from '../../native/errorText';
import type { StartAtLogin } from '../../native/records';
import { SnapshotStore } from '../../store/snapshotStore';
import { startAtLogin } from './startAtLogin';

export interface StartAtLoginState extends StartAtLogin {
  /** False until the native side has answered once. */
  isKnown: boolean;
  isBusy: boolean;
  failure: string | null;
}

const NOT_READ: StartAtLogin = { enabled: false, hidden: false };

const UNKNOWN: StartAtLoginState = { ...NOT_READ, isKnown: false, isBusy: false, failure: null };

/** What a click asks for; a background choice left out keeps the entry's own. */
interface Wish {
  enabled: boolean;
  hidden?: boolean;
}

/**
 * The start-at-login switch and its background option. The entry on disk is the truth: the
 * switches show a click at once, and the answer then replaces what the page believed. One
 * request runs at a time so answers cannot overtake each other; a click made meanwhile is sent
 * when the running request ends (the newest click wins), and a failure puts the switches back to
 * the entry as last read.
 */
export class StartAtLoginStore extends SnapshotStore<StartAtLoginState> {
  /** The entry as the native side last answered, null until it has. */
  private onDisk: StartAtLogin | null = null;
  private wish: Wish | null = null;
  private running: Promise<void> | null = null;

  constructor() {
    super(UNKNOWN);
  }

  load = () => this.serve();

  setEnabled = (enabled: boolean) => this.want({ enabled });

  setHidden = (hidden: boolean) => this.want({ enabled: true, hidden });

  private want(wish: Wish) {
    this.wish = wish;
    this.patch({ enabled: wish.enabled, hidden: wish.hidden ?? this.getSnapshot().hidden });
    return this.serve();
  }

  private serve(): Promise<void> {
    this.running ??= this.work().finally(() => (this.running = null));
    return this.running;
  }

  private async work() {
    this.patch({ isBusy: true });
    try {
      do {
        const wish = this.wish;
        this.wish = null;
        // Unread, the entry's background choice is unknown: read it before writing over it.
        if (!wish || !this.onDisk) this.onDisk = await startAtLogin();
        if (wish) {
          const hidden = wish.hidden ?? this.onDisk.hidden;
          this.onDisk = await startAtLogin({ enabled: wish.enabled, hidden });
        }
      } while (this.wish);
      this.patch({ ...this.onDisk, isKnown: true, isBusy: false, failure: null });
    } catch (failure) {
      this.wish = null;
      this.patch({ ...(this.onDisk ?? NOT_READ), isBusy: false, failure: errorText(failure) });
    }
  }
}
