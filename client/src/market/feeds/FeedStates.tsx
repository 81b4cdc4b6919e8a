// The states every flow widget shares before it can draw rows: waiting, failed before any answer,
// unavailable upstream (with the reason's sentence), and answered but empty.
import type { ReactNode } from 'react';
import { pick, useLanguage } from '../../core';
import { reasonKind } from './envelope';
import type { FeedValue } from './feeds';
import { FEED_TEXT, FLOW_TEXT, REASON_SENTENCES, type FeedName } from './feedTexts';
import type { FeedView } from './useFeed';

interface Props<T> {
  name: FeedName;
  view: FeedView<FeedValue<T>>;
  isEmpty(data: T): boolean;
  children(data: T): ReactNode;
}

export function FeedStates<T>({ name, view, isEmpty, children }: Props<T>) {
  const language = useLanguage();
  const { value, error, retry } = view;
  if (!value && error) {
    return (
      <div className="mkt-empty" role="alert" data-testid="feed-failed">
        <div>{pick(FEED_TEXT[name].unavailable, language)}</div>
        <div className="mkt-down">{error}</div>
        <button type="button" className="mkt-tab mkt-tab--on" onClick={retry}>
          {pick(FLOW_TEXT.retry, language)}
        </button>
      </div>
    );
  }
  if (!value) return <>{Array.from({ length: 6 }, (_, i) => <div key={i} className="mkt-skeleton mkt-skeleton--line" />)}</>;
  if (!value.available) {
    return (
      <div className="mkt-empty" data-testid="feed-unavailable">
        {pick(REASON_SENTENCES[name][reasonKind(value.reason)], language)}
      </div>
    );
  }
  if (isEmpty(value.data)) return <div className="mkt-empty">{pick(FEED_TEXT[name].empty, language)}</div>;
  return <>{children(value.data)}</>;
}
