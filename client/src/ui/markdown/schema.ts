// The one allow-list for markdown from outside (AI answers, briefs, notes, announcements). It starts
// from GitHub's rules and narrows them: no images (a remote image is a tracking pixel the reader never
// agreed to), links only to web, e-mail and phone addresses, and code classes only of the form
// "language-name" so that no outside text can pick up one of the app's own classes.
import { defaultSchema } from 'rehype-sanitize';

type Schema = typeof defaultSchema;

const LINK_PROTOCOLS = ['http', 'https', 'mailto', 'tel'];

export const markdownSchema: Schema = {
  ...defaultSchema,
  tagNames: (defaultSchema.tagNames ?? []).filter((tag) => !['img', 'picture', 'source', 'video', 'audio'].includes(tag)),
  attributes: {
    ...defaultSchema.attributes,
    code: [['className', /^language-[a-z0-9+-]+$/]],
    img: [],
  },
  protocols: {
    href: LINK_PROTOCOLS,
    cite: ['http', 'https'],
  },
  strip: ['script', 'style', 'iframe', 'object', 'embed', 'svg', 'math', 'template', 'noscript'],
};

/** The schemes a markdown link may use; the link helper applies the same rule when one is clicked. */
export const MARKDOWN_LINK_OPTIONS = { mailto: true, tel: true } as const;
