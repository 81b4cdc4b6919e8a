// The Explorer column's body comes from the explorer feature.
import { ExplorerColumn } from '../../explorer';
import { registerColumnBody } from '../layout/bodies';

registerColumnBody('explorer', ExplorerColumn);
