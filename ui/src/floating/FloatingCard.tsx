import type { PointerEvent, ReactNode } from 'react';
import { ICON_GLYPHS } from '../floating-style/iconGlyphs';
import { useStoreValue, type ReadableStore } from '../store/useStoreValue';
import { CardAge } from './CardAge';
import { cardProperties } from './cardProperties';
import { CardValue } from './CardValue';
import type { FloatingCardState } from './floatingCardStore';
import './floating.css';

// The page's own elements are see-through once they carry this attribute.
export function markFloatingPage(marked: boolean) {
  for (const element of [document.documentElement, document.body]) {
    if (marked) element.dataset.floatingWindow = 'true';
    else delete element.dataset.floatingWindow;
  }
}

/** The card with the live heart rate in the user's style: the floating window's and the overlay's. */
export function FloatingCard({
  store,
  onPointerDown,
  children,
}: {
  store: ReadableStore<FloatingCardState>;
  onPointerDown?: (event: PointerEvent<HTMLElement>) => void;
  children?: ReactNode;
}) {
  const style = useStoreValue(store, (s) => s.style);
  const live = useStoreValue(store, (s) => s.live);
  const bluetoothOff = useStoreValue(store, (s) => s.bluetoothOff);
  const Icon = style.iconStyle === 'none' ? null : ICON_GLYPHS[style.iconStyle];
  const status = live ? 'live' : 'wait';

  return (
    <main
      className={`floating-shell template-${style.template}`}
      data-template={style.template}
      data-status={status}
      style={cardProperties(style)}
      onPointerDown={onPointerDown}
    >
      <div className="floating-card">
        {children}
        {style.showStatus && (
          <div className="floating-status">
            <span className={live ? 'floating-dot live' : 'floating-dot'} />
            {live ? 'LIVE' : 'WAIT'}
          </div>
        )}
        <div className="floating-bpm">
          {Icon && <Icon className="floating-leading-icon" strokeWidth={2.4} aria-hidden />}
          {style.showHeartRate && <CardValue store={store} />}
          {style.showUnit && <span className="floating-unit">BPM</span>}
        </div>
        {bluetoothOff ? <div className="floating-note">蓝牙已关闭</div> : <CardAge store={store} />}
      </div>
    </main>
  );
}
