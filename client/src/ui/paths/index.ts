export { apiPath, withQuery, PathSegmentError, type PathSegment, type QueryValue } from './apiPath';
