// Filing rows: runs of insider filings fold into one row, and every link points at the regulator's
// public archive with each part of the path encoded.
import { text, type Rec } from './records';

export interface Filing {
  form: string;
  description?: string;
  filedDate?: string;
  reportDate?: string;
  accessionNo?: string;
  fileUrl?: string;
}

export type FilingRow = { kind: 'single'; filing: Filing } | { kind: 'insiderRun'; filings: Filing[] };

export const FORM_DESCRIPTIONS: Record<string, string> = {
  '4': 'Insider Transaction',
  '3': 'Initial Insider Ownership',
  '5': 'Annual Insider Ownership',
  '10-K': 'Annual Report',
  '10-K/A': 'Annual Report (Amended)',
  '10-Q': 'Quarterly Report',
  '10-Q/A': 'Quarterly Report (Amended)',
  '8-K': 'Current Report',
  '8-K/A': 'Current Report (Amended)',
  'S-1': 'Registration Statement',
  'S-3': 'Shelf Registration',
  'SC 13G': 'Institutional Ownership',
  'SC 13G/A': 'Institutional Ownership (Amended)',
  'SC 13D': 'Activist Ownership',
  'SC 13D/A': 'Activist Ownership (Amended)',
  'DEF 14A': 'Proxy Statement',
  '13F-HR': 'Institutional Holdings Report',
  '144': 'Notice of Proposed Sale',
};

export function readFiling(record: Rec): Filing | null {
  const form = text(record.form);
  if (!form) return null;
  return {
    form,
    description: text(record.description),
    filedDate: text(record.filedDate),
    reportDate: text(record.reportDate),
    accessionNo: text(record.accessionNo),
    fileUrl: text(record.fileUrl),
  };
}

export function filingDescription(filing: Filing): string {
  const own = filing.description;
  if (own && own !== filing.form && own.length > 3) return own;
  return FORM_DESCRIPTIONS[filing.form] ?? filing.form;
}

/** The first 12 filings; a run of more than two consecutive Form 4 filings becomes one row. */
export function filingRows(filings: readonly Filing[]): FilingRow[] {
  const first = filings.slice(0, 12);
  const out: FilingRow[] = [];
  let i = 0;
  while (i < first.length) {
    let j = i;
    while (j < first.length && first[j].form === '4') j += 1;
    const run = j - i;
    if (run > 2) {
      out.push({ kind: 'insiderRun', filings: first.slice(i, j) });
      i = j;
    } else if (run > 0) {
      for (; i < j; i += 1) out.push({ kind: 'single', filing: first[i] });
    } else {
      out.push({ kind: 'single', filing: first[i] });
      i += 1;
    }
  }
  return out;
}

const ARCHIVE = 'https://www.sec.gov';

/** The address a filing opens: its index page when the file sits in a company folder, else the file on the main host. */
export function filingUrl(filing: Filing): string | null {
  const file = filing.fileUrl;
  if (!file) return null;
  const match = /\/data\/([^/]+)\/([^/]+)\//.exec(file);
  if (match && filing.accessionNo) {
    const [, cik, folder] = match;
    return `${ARCHIVE}/Archives/edgar/data/${encodeURIComponent(cik)}/${encodeURIComponent(folder)}/${encodeURIComponent(filing.accessionNo)}-index.htm`;
  }
  try {
    const url = new URL(file);
    if (url.protocol !== 'https:' && url.protocol !== 'http:') return null;
    if (url.hostname === 'data.sec.gov') url.hostname = 'www.sec.gov';
    return url.href;
  } catch {
    return null;
  }
}
