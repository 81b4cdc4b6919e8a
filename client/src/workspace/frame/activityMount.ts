// The AI activity column's body comes from the assistant feature, which also feeds it live items.
import { ActivityRail, installActivity } from '../../assistant';
import { registerColumnBody } from '../layout/bodies';

installActivity();
registerColumnBody('activity', ActivityRail);
