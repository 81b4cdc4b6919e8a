// The one table of widget analyses: for each option set, its analyses in menu order (the first is the
// recommended one) with the label and description the menu shows, the routing hint for the backend,
// and the task the prompt gives the assistant.
import type { TextPair } from '../../core';
import type { OptionSet } from './pods';

export interface AnalysisOption {
  id: string;
  set: OptionSet;
  label: TextPair;
  description: TextPair;
  routingHint: string;
  task: string;
  /** Whether the prompt insists on the closing verdict line. */
  verdictLine?: boolean;
}

/** What every analysis of the flow widgets keeps to: the rows given, nothing else. */
const ROWS_ONLY =
  'Hard rules: stay on the rows provided and use only those rows as evidence. If no rows are loaded, say so and stop. ' +
  'Do not pivot to portfolio holdings or to generic index technicals.';

const HEATMAP_ONLY =
  'Analyze the current sector heatmap only. Hard rules: treat the heatmap tiles as the primary evidence; no SPY-only commentary unless asked; ' +
  'say so plainly when sector or ticker data is missing.';

const COMPARE_ONLY = 'Use only the Quick Compare symbols listed above.';

type Row = [id: string, en: string, es: string, descriptionEn: string, descriptionEs: string, hint: string, task: string, verdictLine?: boolean];

const TABLE: Record<OptionSet, Row[]> = {
  macro: [
    ['macro-regime', 'Macro Regime Snapshot', 'Foto del régimen macro', 'Rates, inflation, liquidity, risk-on/off regime', 'Tipos, inflación, liquidez, régimen de apetito o aversión al riesgo', 'macro_fomc',
      'Create a macro regime snapshot grounded in current dashboard context and macro tools.'],
    ['event-impact', 'Event Impact Playbook', 'Guía de impacto de eventos', 'Most important upcoming release/Fed catalyst', 'El dato o catalizador de la Fed más importante por venir', 'macro_fomc',
      'Identify the highest-impact macro event ahead and explain likely cross-asset impact paths.'],
    ['rates-stress', 'Rates Stress Test', 'Prueba de estrés de tipos', '2Y/10Y moves and risk transmission map', 'Movimientos del 2 y 10 años y mapa de transmisión del riesgo', 'macro_fomc',
      'Run a rates shock read: if front-end or long-end moves sharply, which assets in this desk react first and why.'],
  ],
  equityStructure: [
    ['internals-read', 'Market Internals Read', 'Lectura de la estructura interna', 'Breadth, leadership, dispersion, fragility', 'Amplitud, liderazgo, dispersión, fragilidad', 'technical_analysis',
      'Assess equity market internals and whether the move is healthy or narrow.'],
    ['rotation-map', 'Rotation Map', 'Mapa de rotación', 'Winners/laggards and likely next rotation', 'Ganadores y rezagados y la próxima rotación probable', 'technical_analysis',
      'Map current rotation across sectors/styles and identify likely continuation vs mean-reversion pockets.'],
    ['session-plan', 'Session Risk Plan', 'Plan de riesgo de la sesión', 'Key invalidation levels and risk triggers', 'Niveles clave de invalidación y disparadores de riesgo', 'technical_analysis',
      'Build a session risk plan from current structure, focusing on invalidation conditions rather than directional calls.'],
  ],
  heatmap: [
    ['heatmap-breadth-leadership', 'Breadth & Leadership Read', 'Lectura de amplitud y liderazgo', 'Which sectors/tickers are driving the map right now', 'Qué sectores y valores mueven el mapa ahora', 'comparison',
      `${HEATMAP_ONLY} Then read leadership breadth: the strongest and weakest clusters, and whether the quality of leadership is improving or deteriorating.`],
    ['heatmap-concentration-risk', 'Concentration Risk Map', 'Mapa de riesgo de concentración', 'How concentrated the move is and fragility points', 'Cuán concentrado está el movimiento y sus puntos frágiles', 'comparison',
      `${HEATMAP_ONLY} Then judge concentration risk: whether index performance depends on a few heavyweights, and where the fragility sits if those leaders fade.`],
    ['heatmap-reversal-watch', 'Reversal Watchlist', 'Lista de posibles giros', 'Tiles most likely to mean-revert vs continue', 'Casillas con más probabilidad de revertir o de continuar', 'comparison',
      `${HEATMAP_ONLY} Then separate continuation leaders from mean-reversion candidates using the dispersion of the heatmap only, each with the watchpoint that would invalidate it.`],
  ],
  fundamentals: [
    ['fundamental-quality', 'Fundamental Quality Check', 'Control de calidad fundamental', 'Growth, margins, cash flow quality, leverage', 'Crecimiento, márgenes, calidad del flujo de caja, apalancamiento', 'fundamentals_investor',
      'Analyze company quality with emphasis on durability of earnings/cash flow and balance-sheet resilience.'],
    ['earnings-path', 'Earnings Path', 'Trayectoria de resultados', 'Surprise/guidance/revisions trajectory', 'Trayectoria de sorpresas, previsiones y revisiones', 'earnings_analyst',
      'Evaluate earnings momentum via surprise quality, guidance delta, and revision trend.'],
    ['news-catalyst', 'Catalyst Risk Radar', 'Radar de catalizadores', 'News + event calendar impact map', 'Mapa de impacto de noticias y calendario de eventos', 'news',
      'Synthesize near-term catalysts from news + calendar and rank them by likely PnL impact.'],
  ],
  flow: [
    ['flow-conviction', 'Flow Conviction', 'Convicción del flujo', 'Insider/political/short-flow signal strength', 'Fuerza de la señal de insiders, políticos y cortos', 'insider',
      'Judge whether current flow is informed conviction or noisy activity. Separate strong from weak signals.'],
    ['flow-vs-fundamentals', 'Flow vs Fundamentals', 'Flujo frente a fundamentales', 'Check if flow confirms or diverges from fundamentals', 'Si el flujo confirma los fundamentales o se aparta de ellos', 'comparison',
      'Compare flow data against fundamental trajectory and highlight divergence risk.'],
    ['headline-risk', 'Headline/Regulatory Risk', 'Riesgo de titulares y regulatorio', 'Event and policy risk around the signal', 'Riesgo de eventos y de política alrededor de la señal', 'news',
      'Assess policy/regulatory/headline risks that could invalidate the current flow read.'],
  ],
  crypto: [
    ['onchain-health', 'On-Chain Health', 'Salud on-chain', 'Activity, flows, concentration, sustainability', 'Actividad, flujos, concentración, sostenibilidad', 'technical_analysis',
      'Assess crypto market health combining structure + on-chain clues. Focus on sustainability, not hype.'],
    ['risk-regime', 'Crypto Risk Regime', 'Régimen de riesgo cripto', 'Volatility regime and liquidation risk', 'Régimen de volatilidad y riesgo de liquidaciones', 'technical_analysis',
      'Classify current crypto risk regime and where liquidation/volatility risk is concentrated.'],
    ['btc-beta', 'BTC Beta Map', 'Mapa de beta frente a BTC', 'Leaders/laggards vs BTC and ETH', 'Líderes y rezagados frente a BTC y ETH', 'comparison',
      'Map relative beta and leadership versus BTC/ETH to detect rotation and hidden fragility.'],
  ],
  energy: [
    ['supply-shock', 'Supply Shock Monitor', 'Monitor de shocks de oferta', 'Inventory/production imbalance and price risk', 'Desequilibrio de inventarios y producción y riesgo de precio', 'macro_fomc',
      'Read supply-demand imbalance from energy and commodity context, and estimate shock sensitivity.'],
    ['curve-stress', 'Curve & Term Structure Stress', 'Tensión en la curva de plazos', 'Front vs back-end stress and implications', 'Tensión en los plazos cortos frente a los largos y sus implicaciones', 'macro_fomc',
      'Interpret term structure/curve stress and what it implies for growth/inflation pricing.'],
    ['cross-asset-energy', 'Cross-Asset Transmission', 'Transmisión entre activos', 'How energy move propagates to FX/equities/rates', 'Cómo se propaga el movimiento de la energía a divisas, acciones y tipos', 'comparison',
      'Explain cross-asset transmission paths of the current energy move.'],
  ],
  desk: [
    ['desk-priority', 'Desk Priority Brief', 'Prioridades de la mesa', 'Top actions to monitor from your current desk', 'Lo primero que vigilar desde tu mesa actual', 'portfolio',
      'Prioritize what matters most now for this personal desk context and sequence attention.'],
    ['risk-focus', 'Portfolio Risk Focus', 'Foco en el riesgo de la cartera', 'Concentration, correlation, downside triggers', 'Concentración, correlación, disparadores a la baja', 'portfolio',
      'Assess downside concentration and correlation risk from this desk state.'],
    ['overnight-to-open', 'Overnight → Open Transition', 'De la noche a la apertura', 'What to watch from now to next open', 'Qué vigilar desde ahora hasta la próxima apertura', 'news',
      'Translate overnight context into an open-session watch plan with concrete watchpoints.'],
  ],
  quickCompare: [
    ['compare-relative-strength', 'Relative Strength Matrix', 'Matriz de fuerza relativa', 'Leaders, laggards, and spread quality in this basket', 'Líderes, rezagados y calidad del diferencial en esta cesta', 'comparison',
      `${COMPARE_ONLY} Build a relative-strength read of the pinned symbols only: rank leaders and laggards, say whether dispersion is expanding or compressing, and where the ranking is fragile depending on the market regime.`],
    ['compare-divergence-map', 'Divergence & Mean-Reversion Map', 'Mapa de divergencias y reversión', 'Outliers vs basket trend and invalidation triggers', 'Valores atípicos frente a la tendencia de la cesta y disparadores de invalidación', 'technical_analysis',
      `${COMPARE_ONLY} Map the divergence between each pinned symbol and the basket baseline, and separate continuation setups from mean-reversion setups, each with its invalidation trigger.`],
    ['compare-vol-correlation', 'Volatility/Correlation Stress', 'Tensión de volatilidad y correlación', 'Where correlation can break and volatility can spike', 'Dónde puede romperse la correlación y dispararse la volatilidad', 'comparison',
      `${COMPARE_ONLY} Stress-test volatility and correlation inside the basket: name the most unstable pair or triad and what would confirm a regime shift.`],
  ],
  insider: [
    ['insider-cluster-quality', 'Cluster Quality Score', 'Calidad de los grupos de insiders', 'Signal quality of insider cluster behavior', 'Calidad de la señal de las operaciones agrupadas de insiders', 'insider',
      'Score the quality of the insider clusters by timing, seniority of the roles, buy/sell asymmetry and persistence, and say whether this is informational flow or noise.'],
    ['insider-vs-path', 'Insider Flow vs Price Path', 'Insiders frente a la trayectoria del precio', 'Whether insider activity confirms current trend', 'Si la actividad de insiders confirma la tendencia actual', 'comparison',
      'Compare the direction of insider flow with the price path of the same names and explain the risk where they do not match.'],
    ['insider-headline-risk', 'Insider Signal Invalidation Risk', 'Riesgo de invalidación de la señal', 'News/regulatory factors that can break the signal', 'Factores de noticias o regulatorios que pueden romper la señal', 'news',
      'List the events that could invalidate the insider signal and rank them by probability times impact.'],
  ],
  shortVolume: [
    ['short-squeeze-pressure', 'Squeeze Pressure Gauge', 'Medidor de presión de squeeze', 'Short pressure quality and squeeze probability', 'Calidad de la presión bajista y probabilidad de squeeze', 'insider',
      'Judge whether the short-volume pressure looks like a tradable squeeze setup or routine hedging activity.'],
    ['short-structure-risk', 'Short Structure Risk Map', 'Mapa de riesgo de la posición corta', 'Downside continuation vs squeeze reversal triggers', 'Continuación bajista frente a disparadores de giro por squeeze', 'technical_analysis',
      'Set out the conditions for downside continuation against those for a squeeze-driven reversal.'],
    ['short-catalyst-path', 'Catalyst Path for Resolution', 'Catalizadores para resolverlo', 'Catalysts required to resolve the short imbalance', 'Catalizadores necesarios para resolver el desequilibrio corto', 'news',
      'Describe the catalyst path that would resolve the short imbalance, with ranked event watchpoints.'],
  ],
  morningBrief: [
    ['brief-catalyst-priority', 'Catalyst Priority Ladder', 'Escalera de catalizadores', 'Rank today’s brief catalysts by market impact', 'Ordena los catalizadores del resumen de hoy por impacto', 'news',
      "Rank the Morning Brief's catalysts by likely market impact, and for each one say what could invalidate it."],
    ['brief-scenario-tree', 'Open Scenario Tree', 'Árbol de escenarios para la apertura', 'Base/bull/bear path from now to market open', 'Escenario base, alcista y bajista hasta la apertura', 'macro_fomc',
      'Lay out base, bull and bear paths from now to the next open, using only the Morning Brief and the macro calendar.'],
    ['brief-risk-radar', 'Headline Risk Radar', 'Radar de riesgos de titulares', 'Top headline risks for the next 24h', 'Principales riesgos de titulares en las próximas 24 h', 'news',
      'Name the top headline risks for the next 24 hours implied by the Morning Brief and why each one matters.'],
  ],
  optionsFlow: [
    ['uoa-net-flow-read', 'Net Flow Sentiment Read', 'Lectura del flujo neto', 'Call/put premium balance and how convicted the flow is', 'Equilibrio de primas de calls y puts y convicción del flujo', 'market_overview',
      `Read the net flow of these alerts: call versus put premium skew, how concentrated it is, and whether it looks directional or like hedging; grade the conviction. ${ROWS_ONLY}`],
    ['uoa-sweep-vs-block', 'Sweep vs Block Interpretation', 'Sweeps frente a bloques', 'Aggressive sweeps vs patient blocks and what each implies', 'Sweeps agresivos frente a bloques pacientes y lo que implica cada uno', 'market_overview',
      `Separate sweeps, floor/block prints and multileg structures among these alerts and explain what each group implies. ${ROWS_ONLY}`],
    ['uoa-standout-trades', 'Standout Trades Worth Attention', 'Operaciones que destacan', 'The few prints a flow desk should not ignore today', 'Las pocas operaciones que una mesa de flujos no debe ignorar hoy', 'market_overview',
      `Pick the 3–5 standout prints, ranked by premium, aggression and unusual strike or expiry, each with the reason it stands out. ${ROWS_ONLY}`, true],
    ['uoa-next-session', 'Next-Session Implication', 'Implicaciones para la próxima sesión', 'What this flow implies for the upcoming session', 'Qué implica este flujo para la próxima sesión', 'market_overview',
      `Turn this flow into watchpoints for the next session; never give buy or sell instructions. ${ROWS_ONLY}`],
  ],
  openInterest: [
    ['oi-new-positioning-vs-unwind', 'New Positioning vs Unwind', 'Posiciones nuevas o cierres', 'OI build read by side — fresh bets vs closing exposure', 'Lectura del interés abierto por lado — apuestas nuevas o exposición que se cierra', 'market_overview',
      `Read fresh positioning versus unwinding from the OI change, the side and the growth multiple of each row, and state where the read is ambiguous. ${ROWS_ONLY}`],
    ['oi-confirms-vs-contradicts', 'OI vs Price Trend Check', 'Interés abierto frente a la tendencia', 'Where OI build confirms vs contradicts the price trend', 'Dónde el interés abierto confirma o contradice la tendencia del precio', 'market_overview',
      `For the listed tickers only, look up the price trend and split the cases where the OI build confirms it from those where it contradicts it. ${ROWS_ONLY}`],
    ['oi-squeeze-risk', 'Crowded Positioning & Squeeze Risk', 'Posiciones saturadas y riesgo de squeeze', 'Names where OI crowding raises squeeze or unwind risk', 'Valores donde la saturación del interés abierto eleva el riesgo de squeeze o de cierre', 'market_overview',
      `Rank the crowded names by fragility: where OI crowding raises the risk of a squeeze or a forced unwind. ${ROWS_ONLY}`, true],
  ],
  darkPool: [
    ['dp-accumulation-vs-distribution', 'Accumulation vs Distribution Read', 'Acumulación o distribución', 'Whether dark-pool size leans institutional buy or sell', 'Si el volumen en dark pools se inclina a compra o venta institucional', 'market_overview',
      `Infer accumulation versus distribution from print prices and repeated sizes, and present it as inference, not fact. ${ROWS_ONLY}`],
    ['dp-size-vs-lit-tape', 'Dark vs Lit Divergence', 'Divergencia entre dark y lit', 'Where off-exchange size diverges from the visible tape', 'Dónde el volumen fuera de bolsa se aparta de la cinta visible', 'market_overview',
      `Rank the names whose dark-pool size is large relative to their lit tape. ${ROWS_ONLY}`],
    ['dp-standout-prints', 'Standout Prints & Venue Concentration', 'Operaciones destacadas y concentración por centro', 'The largest prints and where venue activity clusters', 'Las mayores operaciones y dónde se concentra la actividad por centro', 'market_overview',
      `Name the largest prints and where venue activity concentrates, each with its one reason. ${ROWS_ONLY}`],
  ],
};

export const OPTIONS_BY_SET: Record<OptionSet, AnalysisOption[]> = Object.fromEntries(
  Object.entries(TABLE).map(([set, rows]) => [
    set,
    rows.map(([id, en, es, descriptionEn, descriptionEs, routingHint, task, verdictLine]) => ({
      id,
      set: set as OptionSet,
      label: { en, es },
      description: { en: descriptionEn, es: descriptionEs },
      routingHint,
      task,
      ...(verdictLine ? { verdictLine } : {}),
    })),
  ]),
) as Record<OptionSet, AnalysisOption[]>;

/** The first analysis of each set is the recommended one. */
export const isRecommended = (option: AnalysisOption) => OPTIONS_BY_SET[option.set][0]?.id === option.id;
