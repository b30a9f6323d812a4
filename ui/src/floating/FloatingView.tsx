import { useEffect, useState } from 'react';
import { debugLog } from '../native/debugLog';
import { ICON_GLYPHS } from '../floating-style/iconGlyphs';
import { useStoreValue } from '../store/useStoreValue';
import { CardAge } from './CardAge';
import { cardProperties } from './cardProperties';
import { CardValue } from './CardValue';
import { FloatingActions } from './FloatingActions';
import { FloatingCardStore } from './floatingCardStore';
import { startWindowDrag } from './windowDrag';
import './floating.css';

// The page's own elements fill the transparent window once they carry this attribute.
function markFloatingPage(marked: boolean) {
  for (const element of [document.documentElement, document.body]) {
    if (marked) element.dataset.floatingWindow = 'true';
    else delete element.dataset.floatingWindow;
  }
}

/** The always-on-top card with the live heart rate. */
export function FloatingView() {
  const [store] = useState(() => new FloatingCardStore());
  useEffect(() => {
    markFloatingPage(true);
    debugLog('FloatingWindow mounted', { href: window.location.href });
    const stopFollowing = store.follow();
    return () => {
      debugLog('FloatingWindow unmounted');
      markFloatingPage(false);
      stopFollowing();
    };
  }, [store]);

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
      onPointerDown={startWindowDrag}
    >
      <div className="floating-card">
        <FloatingActions />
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
