// The watchlist section at the foot of the Explorer: the list switcher, a header with the folder
// and performance buttons, the folder tree with its rows (only the rows in view are drawn, so a
// list of hundreds stays quick), multi-selection, drops of assets and folders, and a resize handle.
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent, type KeyboardEvent, type MouseEvent, type PointerEvent } from 'react';
import { ChevronDown, ChevronRight, Folder as FolderIcon, FolderOpen, FolderPlus, FolderInput, Table2, Trash2, X } from 'lucide-react';
import { KEYS, platformFlags, readText, say, useLanguage, writeText } from '../../core';
import { ContextMenu, formatFixed, formatMoney, formatSignedPercent, type ContextMenuEntry } from '../../ui';
import { ASSET_DRAG_TYPE, FOLDER_MOVE_DRAG_TYPE, droppedAsset, inAppDrag, startAssetDrag } from '../../workspace';
import { folderSymbols, subtreeIds, treeRows, visibleOrder, type TreeRow } from '../model/folders';
import { clickSelect, EMPTY_SELECTION, pruneSelection, type Selection } from '../model/selection';
import type { Folder, WatchAsset } from '../model/types';
import { useAssetStore } from '../state/useAssetStore';
import { WL_TEXT as T } from '../texts';
import { analyzeWithAi, copySymbol, droppedFolderId, openAsset, startFolderDrag } from './actions';
import { PerformanceTable } from './PerformanceTable';
import { WatchlistSwitcher } from './WatchlistSwitcher';
import './watchlists.css';

export const ROW_HEIGHT = 26;
export const DEFAULT_HEIGHT = 200;
export const MIN_HEIGHT = 80;
const OVERSCAN = 8;

const clampHeight = (height: number) => Math.round(Math.min(Math.max(height, MIN_HEIGHT), Math.max(MIN_HEIGHT, window.innerHeight * 0.6)));

function storedHeight(): number {
  const value = Number(readText(KEYS.watchlistHeight));
  return readText(KEYS.watchlistHeight) !== null && Number.isFinite(value) && value > 0 ? value : DEFAULT_HEIGHT;
}

type Menu = { x: number; y: number; entries: ContextMenuEntry[] };

function priceText(asset: WatchAsset): string | null {
  if (typeof asset.price !== 'number') return null;
  return asset.type === 'FOREX' ? formatFixed(asset.price, 4) : formatMoney(asset.price, asset.currency || 'USD');
}

export default function WatchlistSection() {
  const language = useLanguage();
  const watchlist = useAssetStore((s) => s.watchlist);
  const folders = useAssetStore((s) => s.folders);
  const [height, setHeight] = useState(storedHeight);
  const [collapsed, setCollapsed] = useState(false);
  const [showPerf, setShowPerf] = useState(() => readText(KEYS.watchlistPerf) === '1');
  const [selection, setSelection] = useState<Selection>(EMPTY_SELECTION);
  const [editing, setEditing] = useState<string | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [highlight, setHighlight] = useState<string | null>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(DEFAULT_HEIGHT);
  const listRef = useRef<HTMLDivElement>(null);
  // Enter and leave counts per drop target, so that moving over a child does not flicker the highlight.
  const [dragDepth] = useState(() => new Map<string, number>());

  const symbols = useMemo(() => watchlist.map((a) => a.symbol), [watchlist]);
  const bySymbol = useMemo(() => new Map(watchlist.map((a) => [a.symbol, a])), [watchlist]);
  const rows = useMemo(() => treeRows(folders, symbols), [folders, symbols]);
  const order = useMemo(() => visibleOrder(folders, symbols), [folders, symbols]);
  const current = pruneSelection(selection, symbols);
  const store = useAssetStore.getState;

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    setViewHeight(list.clientHeight || DEFAULT_HEIGHT);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setViewHeight(list.clientHeight));
    observer.observe(list);
    return () => observer.disconnect();
  }, [collapsed]);

  useEffect(() => {
    const clear = () => {
      dragDepth.clear();
      setHighlight(null);
    };
    window.addEventListener('dragend', clear, true);
    window.addEventListener('drop', clear, true);
    return () => {
      window.removeEventListener('dragend', clear, true);
      window.removeEventListener('drop', clear, true);
    };
  }, [dragDepth]);

  const togglePerf = () => {
    setShowPerf((on) => {
      writeText(KEYS.watchlistPerf, on ? '0' : '1');
      return !on;
    });
  };

  const newFolder = (parentId: string | null) => {
    const id = store().createFolder(say(T.section.newFolderName, undefined, language), parentId);
    if (parentId) {
      const parent = store().folders.find((f) => f.id === parentId);
      if (parent && !parent.expanded) store().toggleFolder(parentId);
    }
    setEditing(id);
  };

  const removeSelected = useCallback(() => {
    for (const symbol of current.selected) void store().removeFromWatchlist(symbol);
    setSelection(EMPTY_SELECTION);
  }, [current.selected, store]);

  const onRowClick = (event: MouseEvent, asset: WatchAsset) => {
    const toggle = event.metaKey || event.ctrlKey;
    if (!toggle && !event.shiftKey) {
      setSelection((s) => ({ ...s, anchor: asset.symbol }));
      openAsset(asset);
      return;
    }
    event.preventDefault();
    setSelection(clickSelect(current, asset.symbol, toggle ? 'toggle' : 'range', order));
    listRef.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if ((event.target as HTMLElement).tagName === 'INPUT') return;
    if (event.key === 'Escape' && current.selected.size > 0) {
      event.preventDefault();
      setSelection(EMPTY_SELECTION);
    } else if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      setSelection({ selected: new Set(symbols), anchor: current.anchor });
    } else if ((event.key === 'Delete' || event.key === 'Backspace') && current.selected.size > 0) {
      event.preventDefault();
      removeSelected();
    }
  };

  // Drops: a folder id (or "root" for the section itself) is the target.
  const acceptsDrag = (event: DragEvent) => event.dataTransfer.types.includes(ASSET_DRAG_TYPE) || event.dataTransfer.types.includes(FOLDER_MOVE_DRAG_TYPE);
  const dropHandlers = (target: string) => ({
    onDragEnter: (event: DragEvent) => {
      if (!acceptsDrag(event)) return;
      event.stopPropagation();
      dragDepth.set(target, (dragDepth.get(target) ?? 0) + 1);
      setHighlight(target);
    },
    onDragOver: (event: DragEvent) => {
      if (!acceptsDrag(event)) return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = inAppDrag() === 'folder' ? 'move' : 'copy';
    },
    onDragLeave: (event: DragEvent) => {
      if (!acceptsDrag(event)) return;
      event.stopPropagation();
      const depth = (dragDepth.get(target) ?? 1) - 1;
      dragDepth.set(target, depth);
      if (depth <= 0) setHighlight((h) => (h === target ? null : h));
    },
    onDrop: (event: DragEvent) => {
      if (!acceptsDrag(event)) return;
      event.preventDefault();
      event.stopPropagation();
      const folderId = target === 'root' ? null : target;
      const moved = droppedFolderId(event.dataTransfer);
      if (moved) {
        if (moved !== folderId) store().moveFolder(moved, folderId);
        return;
      }
      const asset = droppedAsset(event.dataTransfer);
      if (!asset) return;
      if (!store().watchlist.some((a) => a.symbol === asset.symbol)) void store().addToWatchlist(asset);
      if (folderId) store().addToFolder(folderId, asset.symbol);
    },
  });

  const openFolderPicker = (event: MouseEvent, symbol: string, folderId: string | null) => {
    event.stopPropagation();
    const excluded = folderId ? subtreeIds(folders, folderId) : new Set<string>();
    const entries: ContextMenuEntry[] = [];
    if (folderId) {
      entries.push({ label: say(T.section.removeFromFolder, undefined, language), onSelect: () => store().removeFromFolder(folderId, symbol) });
    }
    const choices = rowsOfAllFolders(folders).filter(({ folder }) => !excluded.has(folder.id));
    if (choices.length === 0 && !folderId) entries.push({ label: say(T.section.noFolders, undefined, language), onSelect: () => undefined, disabled: true });
    if (folderId && choices.length > 0) entries.push('separator');
    for (const { folder, depth } of choices) {
      entries.push({
        label: `${'\u00a0\u00a0'.repeat(depth)}${folder.name}`,
        onSelect: () => store().moveSymbolToFolder(symbol, folderId, folder.id),
        testId: `folder-choice-${folder.id}`,
      });
    }
    const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
    setMenu({ x: box.left, y: box.bottom, entries });
  };

  const openRowMenu = (event: MouseEvent, asset: WatchAsset, folderId: string | null) => {
    event.preventDefault();
    const entries: ContextMenuEntry[] = [
      { label: say(T.menu.open, undefined, language), onSelect: () => openAsset(asset) },
      { label: say(T.menu.analyze, undefined, language), onSelect: () => analyzeWithAi([asset]) },
      { label: say(T.menu.copy, undefined, language), onSelect: () => copySymbol(asset.symbol) },
      'separator',
      folderId
        ? { label: say(T.menu.removeFromFolder, undefined, language), danger: true, onSelect: () => store().removeFromFolder(folderId, asset.symbol) }
        : { label: say(T.menu.removeFromWatchlist, undefined, language), danger: true, onSelect: () => void store().removeFromWatchlist(asset.symbol) },
    ];
    setMenu({ x: event.clientX, y: event.clientY, entries });
  };

  const startResize = (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    const startY = event.clientY;
    const startHeight = height;
    const handle = event.currentTarget;
    handle.setPointerCapture?.(event.pointerId);
    let latest = startHeight;
    const move = (e: globalThis.PointerEvent) => {
      latest = clampHeight(startHeight + (startY - e.clientY));
      setHeight(latest);
    };
    const up = () => {
      writeText(KEYS.watchlistHeight, String(latest));
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };

  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(rows.length, Math.ceil((scrollTop + viewHeight) / ROW_HEIGHT) + OVERSCAN);
  const shown = rows.slice(first, last);
  const touch = platformFlags.isTouch;
  const empty = symbols.length === 0 && folders.length === 0;

  const renderRow = (row: TreeRow, index: number) => {
    const indent = 6 + row.depth * 12;
    const top = (first + index) * ROW_HEIGHT;
    if (row.kind === 'folder') {
      const { folder } = row;
      const isEditing = editing === folder.id;
      const assets = folderSymbols(folders, folder.id, new Set(symbols)).map((s) => bySymbol.get(s)!).filter(Boolean);
      return (
        <div
          key={`f-${folder.id}`}
          className={`wl-row wl-folder${highlight === folder.id ? ' wl-drop' : ''}`}
          style={{ top, paddingLeft: indent }}
          draggable={!isEditing}
          onDragStart={(e) => startFolderDrag(e.dataTransfer, folder, assets)}
          onClick={() => !isEditing && store().toggleFolder(folder.id)}
          onDoubleClick={(e) => {
            e.stopPropagation();
            setEditing(folder.id);
          }}
          data-testid={`wl-folder-${folder.name}`}
          {...dropHandlers(folder.id)}
        >
          {folder.expanded ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />}
          {folder.expanded ? <FolderOpen size={13} aria-hidden /> : <FolderIcon size={13} aria-hidden />}
          {isEditing ? (
            <FolderNameField folder={folder} onDone={() => setEditing(null)} />
          ) : (
            <span className="wl-folder__name">{folder.name}</span>
          )}
          <span className="wl-count">{row.count}</span>
          <span className="wl-hover">
            <button
              type="button"
              className="wl-icon"
              title={say(T.section.newSubfolder, undefined, language)}
              aria-label={say(T.section.newSubfolder, undefined, language)}
              onClick={(e) => {
                e.stopPropagation();
                newFolder(folder.id);
              }}
            >
              <FolderPlus size={12} aria-hidden />
            </button>
            <button
              type="button"
              className="wl-icon"
              title={say(T.section.deleteFolder, undefined, language)}
              aria-label={say(T.section.deleteFolder, undefined, language)}
              onClick={(e) => {
                e.stopPropagation();
                store().deleteFolder(folder.id);
              }}
            >
              <Trash2 size={12} aria-hidden />
            </button>
          </span>
        </div>
      );
    }
    const asset = bySymbol.get(row.symbol);
    if (!asset) return null;
    const price = priceText(asset);
    const change = asset.changePercent;
    const selected = current.selected.has(asset.symbol);
    const canMove = folders.length > 0 || row.folderId !== null;
    return (
      <div
        key={`s-${row.folderId ?? ''}-${asset.symbol}`}
        className={`wl-row wl-asset${selected ? ' wl-selected' : ''}${row.folderId && highlight === row.folderId ? ' wl-drop' : ''}`}
        style={{ top, paddingLeft: indent }}
        draggable
        onDragStart={(e) => startAssetDrag(e.dataTransfer, asset)}
        onClick={(e) => onRowClick(e, asset)}
        onContextMenu={(e) => openRowMenu(e, asset, row.folderId)}
        data-testid={`wl-row-${asset.symbol}`}
        data-selected={selected || undefined}
        {...(row.folderId ? dropHandlers(row.folderId) : {})}
      >
        <b className="wl-symbol">{asset.symbol}</b>
        {price === null ? <span className="wl-pulse" aria-hidden /> : <span className="wl-price" data-testid="wl-price">{price}</span>}
        {typeof change === 'number' ? (
          <span className={change > 0 ? 'wl-up' : change < 0 ? 'wl-down' : 'wl-flat'}>{formatSignedPercent(change)}</span>
        ) : (
          <span className="wl-pulse wl-pulse--short" aria-hidden />
        )}
        <span className={`wl-hover${touch ? ' wl-hover--touch' : ''}`}>
          {canMove && (
            <button
              type="button"
              className="wl-icon"
              title={say(row.folderId ? T.section.moveInFolder : T.section.moveToFolder, undefined, language)}
              aria-label={say(row.folderId ? T.section.moveInFolder : T.section.moveToFolder, undefined, language)}
              onClick={(e) => openFolderPicker(e, asset.symbol, row.folderId)}
            >
              <FolderInput size={12} aria-hidden />
            </button>
          )}
          <button
            type="button"
            className="wl-icon"
            title={say(T.section.remove, undefined, language)}
            aria-label={`${say(T.section.remove, undefined, language)} ${asset.symbol}`}
            onClick={(e) => {
              e.stopPropagation();
              void store().removeFromWatchlist(asset.symbol);
            }}
          >
            <X size={12} aria-hidden />
          </button>
        </span>
      </div>
    );
  };

  return (
    <section className="wl-section" style={{ height: collapsed ? undefined : height }} data-testid="watchlist-section" data-onboarding="watchlist-section">
      {!collapsed && (
        <div
          className="wl-resize"
          role="separator"
          aria-orientation="horizontal"
          aria-label={say(T.section.resize, undefined, language)}
          onPointerDown={startResize}
        />
      )}
      <WatchlistSwitcher />
      <header className="wl-head">
        <button
          type="button"
          className="wl-icon"
          onClick={() => setCollapsed((c) => !c)}
          aria-label={say(collapsed ? T.section.expand : T.section.collapse, undefined, language)}
        >
          {collapsed ? <ChevronRight size={13} aria-hidden /> : <ChevronDown size={13} aria-hidden />}
        </button>
        <span className="wl-head__title">{say(T.section.title, undefined, language)}</span>
        <span className="wl-count" data-testid="wl-count">{symbols.length}</span>
        <span className="wl-head__tools">
          {symbols.length >= 2 && (
            <button
              type="button"
              className={`wl-icon${showPerf ? ' wl-icon--on' : ''}`}
              title={say(showPerf ? T.section.hidePerf : T.section.showPerf, undefined, language)}
              aria-label={say(showPerf ? T.section.hidePerf : T.section.showPerf, undefined, language)}
              onClick={togglePerf}
            >
              <Table2 size={13} aria-hidden />
            </button>
          )}
          <button
            type="button"
            className="wl-icon"
            title={say(T.section.newFolder, undefined, language)}
            aria-label={say(T.section.newFolder, undefined, language)}
            onClick={() => newFolder(null)}
            data-testid="wl-new-folder"
          >
            <FolderPlus size={13} aria-hidden />
          </button>
        </span>
      </header>
      {!collapsed && current.selected.size > 0 && (
        <div className="wl-selection" data-testid="wl-selection">
          <span>{say(T.section.selected, { n: current.selected.size }, language)}</span>
          <button
            type="button"
            title={say(T.section.analyzeTitle, undefined, language)}
            onClick={() => analyzeWithAi(order.filter((s, i) => current.selected.has(s) && order.indexOf(s) === i).map((s) => bySymbol.get(s)!))}
          >
            {say(T.section.analyze, undefined, language)}
          </button>
          <button type="button" title={say(T.section.removeSelected, undefined, language)} onClick={removeSelected}>
            {say(T.section.remove, undefined, language)}
          </button>
          <button
            type="button"
            className="wl-icon"
            title={say(T.section.clearSelection, undefined, language)}
            aria-label={say(T.section.clearSelection, undefined, language)}
            onClick={() => setSelection(EMPTY_SELECTION)}
          >
            <X size={12} aria-hidden />
          </button>
        </div>
      )}
      {!collapsed && (
        <div
          ref={listRef}
          className={`wl-list${highlight === 'root' ? ' wl-drop' : ''}`}
          tabIndex={0}
          onKeyDown={onKeyDown}
          onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
          data-testid="wl-list"
          {...dropHandlers('root')}
        >
          {empty ? (
            <div className="wl-empty">{say(touch ? T.section.emptyTouch : T.section.empty, undefined, language)}</div>
          ) : (
            <div className="wl-rows" style={{ height: rows.length * ROW_HEIGHT }}>
              {shown.map(renderRow)}
            </div>
          )}
          {showPerf && symbols.length >= 2 && <PerformanceTable assets={watchlist} />}
        </div>
      )}
      {menu && <ContextMenu x={menu.x} y={menu.y} entries={menu.entries} onClose={() => setMenu(null)} />}
    </section>
  );
}

/** Every folder with its depth, in tree order, for the folder picker. */
function rowsOfAllFolders(folders: readonly Folder[]): Array<{ folder: Folder; depth: number }> {
  const out: Array<{ folder: Folder; depth: number }> = [];
  const seen = new Set<string>();
  const walk = (parentId: string | null, depth: number) => {
    for (const folder of folders) {
      if (folder.parentId !== parentId || seen.has(folder.id)) continue;
      seen.add(folder.id);
      out.push({ folder, depth });
      walk(folder.id, depth + 1);
    }
  };
  walk(null, 0);
  return out;
}

function FolderNameField({ folder, onDone }: { folder: Folder; onDone(): void }) {
  const [value, setValue] = useState(folder.name);
  const done = useRef(false);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit && value.trim()) useAssetStore.getState().renameFolder(folder.id, value);
    onDone();
  };
  return (
    <input
      className="wl-folder__edit"
      value={value}
      autoFocus
      maxLength={100}
      onFocus={(e) => e.currentTarget.select()}
      onChange={(e) => setValue(e.target.value)}
      onClick={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter') finish(true);
        else if (e.key === 'Escape') finish(false);
      }}
      onBlur={() => finish(true)}
      data-testid="wl-folder-name"
    />
  );
}
